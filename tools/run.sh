#!/bin/sh
# Starts the program from a build tree on the sample model.
set -eu
tree="$1"
exe="$tree/bin/kv-norvex"
if [ ! -x "$exe" ]; then
  echo "The libraries are built; the program's window is not built yet."
  exit 0
fi
exec "$exe" "$tree/bin/exemplo.kvr"
