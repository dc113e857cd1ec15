#!/usr/bin/env bash
# The main job: builds the example product's setup.exe with the builder, installs
# it silently under Wine in a prefix of its own, and shows what it did: the
# installed files, Install.LOG, Uninstall.DAT and the registry values it wrote;
# then uninstalls it with its registered QuietUninstallString and shows that
# nothing is left (exit code 1 if anything is).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

tolvarine=build/host/builder/tolvarine
engine=build/win32/src/main/engine.exe
out=$PWD/build/demo
if [ ! -x "$tolvarine" ] || [ ! -f "$engine" ]; then
  echo "demo: $tolvarine or $engine is missing after the build" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"

echo "== building examples/hello with tolvarine"
"$tolvarine" build examples/hello/tolvarine.toml --engine "$engine" -o "$out/hello-setup.exe"
"$tolvarine" list "$out/hello-setup.exe" || true

# A fresh copy of the booted template prefix, with its own wineserver that is
# ended (by prefix) whatever happens.
export WINEPREFIX=$out/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb_pid=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
bash tests/wine/session.sh fresh "$WINEPREFIX"
# The installer's windows need a display, as on any Windows desktop; a machine
# without one gets a virtual screen for the length of the demo.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
fi

echo "== installing silently: wine hello-setup.exe /a"
set +e
(cd "$out" && timeout 300 wine "$out/hello-setup.exe" /a)
code=$?
set -e
wineserver -w
echo "exit code: $code (1 is the normal end of an installation)"

drive_c=$WINEPREFIX/drive_c
folder=
for candidate in "$drive_c/Program Files (x86)/Hello" "$drive_c/Program Files/Hello"; do
  if [ -d "$candidate" ]; then folder=$candidate; break; fi
done
if [ -z "$folder" ]; then
  echo "demo: nothing was installed" >&2
  exit 1
fi

echo
relative=${folder#$drive_c/}
echo "== installed files in C:\\${relative//\//\\}"
(cd "$folder" && find . -type f -printf '%TY-%Tm-%Td %TH:%TM  %8s  %p\n' | sort -k4)
for name in Install.LOG Uninstall.DAT; do
  if [ -f "$folder/$name" ]; then
    echo
    echo "== $name"
    tr -d '\r' < "$folder/$name"
  fi
done

echo
echo "== registry values written by the installation"
# The product's own key and its Uninstall key registration, in both views.
awk 'BEGIN { IGNORECASE = 1 }
     /^\[/ { show = ($0 ~ /Tolvarine Examples/ || $0 ~ /Uninstall\\\\Hello\]/) }
     show && NF { print }' "$WINEPREFIX/system.reg" > "$out/registry.txt"
if [ -s "$out/registry.txt" ]; then
  cat "$out/registry.txt"
else
  echo "(none)"
fi

reg32='C:\windows\syswow64\reg.exe'
echo
echo "== the example's registry entry"
wine "$reg32" query 'HKLM\Software\Tolvarine Examples\Hello' /v Greeting 2>/dev/null | tr -d '\r' | sed '/^$/d' || echo "(none)"

echo
echo "== shortcuts"
find "$drive_c" -iname '*.lnk' -ipath '*hello*' -printf '%P\n' | sort > "$out/shortcuts.txt"
if [ -s "$out/shortcuts.txt" ]; then sed 's|^|C:\\|; s|/|\\|g' "$out/shortcuts.txt"; else echo "(none)"; fi

echo
echo "== uninstalling with the registered QuietUninstallString"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hello'
quiet=$(wine "$reg32" query "$key" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *QuietUninstallString \{1,\}REG_[A-Z_]* \{1,\}//p' | head -n 1)
if [ -z "$quiet" ]; then
  echo "demo: the product is not registered for uninstallation" >&2
  exit 1
fi
echo "$quiet"
# The registered command line goes to the command interpreter exactly as Windows
# would run it from "Apps and features".
printf '@%s\r\n' "$quiet" > "$out/uninstall.bat"
set +e
(cd "$out" && timeout 300 wine cmd /c "Z:${out//\//\\}\\uninstall.bat")
code=$?
set -e
# The uninstaller removes its own file through a batch started at its end.
wineserver -w
echo "exit code: $code (0 is the end of an uninstallation)"

echo
echo "== what is left of the product"
left=0
if [ -e "$folder" ]; then
  echo "still there: C:\\${relative//\//\\}"
  (cd "$folder" && find . | sort)
  left=1
fi
if wine "$reg32" query "$key" >/dev/null 2>&1; then
  echo "still registered: $key"
  left=1
fi
while read -r link; do
  [ -e "$drive_c/$link" ] && { echo "shortcut still there: $link"; left=1; }
done < "$out/shortcuts.txt"
if grep -qi 'Tolvarine Examples' "$WINEPREFIX/system.reg"; then
  echo "registry keys still present:"
  grep -i '^\[.*Tolvarine Examples' "$WINEPREFIX/system.reg"
  left=1
fi
[ "$left" = 0 ] && echo "nothing: the installation folder, its files, the shortcuts, the Uninstall key and the product's registry key are gone"
exit "$left"
