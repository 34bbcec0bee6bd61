#!/bin/sh
# Installs the Debian packages the build needs; does nothing when all are present.
set -eu

PACKAGES="build-essential cmake ninja-build ccache pkg-config
qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
libboost-dev libboost-filesystem-dev libjsoncpp-dev libtinyxml-dev libopenblas-dev
liborcus-dev libixion-dev libfreexl-dev libxlsxwriter-dev libcurl4-openssl-dev libssl-dev
qt6-translations-l10n
liblapacke-dev
libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth
python3-xlwt python3-odf
libreoffice-writer-nogui poppler-utils fonts-dejavu-core"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "These packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi
$SUDO apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
