#!/usr/bin/env bash
# The main job: builds the example product's setup.exe with the builder and runs
# it silently under Wine, then shows what it did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

tolvarine=build/host/builder/tolvarine
engine=$(find build/win32 -name engine.exe -path '*startup*' 2>/dev/null | head -n 1)
out=build/demo
mkdir -p "$out"

if [ ! -x "$tolvarine" ] || [ -z "$engine" ] || [ ! -f examples/hello/tolvarine.toml ]; then
  echo "demo: the builder, the engine or examples/hello is not built yet; built what exists."
  exit 0
fi

echo "== building examples/hello"
"$tolvarine" build examples/hello/tolvarine.toml --engine "$engine" -o "$out/hello-setup.exe"
echo "== verifying"
"$tolvarine" verify "$out/hello-setup.exe"
echo "== contents"
"$tolvarine" list "$out/hello-setup.exe"

export TV_WINE_ROOT=$PWD/build/demo-wine
trap 'bash tests/wine/session.sh stop >/dev/null 2>&1 || true' EXIT
bash tests/wine/session.sh start >/dev/null
# shellcheck disable=SC1091
. "$TV_WINE_ROOT/session.env"
echo "== installing silently under Wine: hello-setup.exe /a"
set +e
wine "$out/hello-setup.exe" /a
code=$?
set -e
echo "exit code: $code (1 is the normal end of an installation)"
drive_c=$WINEPREFIX/drive_c
for dir in "$drive_c/Program Files (x86)/Hello" "$drive_c/Program Files/Hello"; do
  if [ -d "$dir" ]; then
    echo "== installed files in ${dir#$drive_c/}"
    (cd "$dir" && find . -type f -printf '%TY-%Tm-%Td %TH:%TM  %10s  %p\n' | sort -k4)
    if [ -f "$dir/Install.LOG" ]; then
      echo "== Install.LOG"
      tr -d '\r' < "$dir/Install.LOG"
    fi
  fi
done
echo "== registry values written (HKLM\\Software and the Uninstall key)"
grep -A12 -i '\\\\Hello\]' "$WINEPREFIX/system.reg" | head -n 60 || true
