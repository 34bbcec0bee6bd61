#!/bin/sh
# Installs the Debian packages the build needs; does nothing when all are present.
set -eu

# The last line: the workbook writers whose files the workbook reader's tests read back.
# libxcb1-dev: the window tests ask the X server which program holds the clipboard.
# libqt6svg6 brings the icon engine that draws the tool bar's SVG pictures.
# python3 runs the include-floor check and writes the workbook corpus.
PACKAGES="build-essential cmake ninja-build ccache pkg-config
qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libqt6svg6
libboost-dev libboost-filesystem-dev libjsoncpp-dev libtinyxml-dev libopenblas-dev
zlib1g-dev libxlsxwriter-dev libcurl4-openssl-dev libssl-dev
qt6-translations-l10n locales
liblapacke-dev
libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb libxcb1-dev
python3 python3-xlwt python3-odf
python3-openpyxl python3-pandas gnumeric libreoffice-calc-nogui
libreoffice-writer-nogui poppler-utils fonts-dejavu-core"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# The tests run under these locales (the users' and two with a decimal point).
LOCALES="pt_BR.UTF-8 en_US.UTF-8"
falta_locale=""
for l in $LOCALES; do
  normalizado=$(echo "$l" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$normalizado" || falta_locale="$falta_locale $l"
done
[ -z "$missing" ] && [ -z "$falta_locale" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "These packages or locales are missing and neither root nor sudo is available:$missing$falta_locale" >&2
  exit 1
fi
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
if [ -n "$falta_locale" ]; then
  echo "Generating locales:$falta_locale"
  for l in $falta_locale; do
    # Uncomments the locale's line in /etc/locale.gen, or adds it.
    if grep -q "^# *$l UTF-8" /etc/locale.gen; then
      $SUDO sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen
fi
