#!/usr/bin/env bash
# Builds the component fixtures into OUT: the self-registering DLLs (32-bit,
# and 64-bit when that compiler is there), the INF file and, when wixl is
# there, the MSI packages. Used by the e2e cases and by hand;
# CMakeLists.txt beside this file builds the same DLLs in the build.
#   build-fixtures.sh OUT
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:?usage: build-fixtures.sh OUT}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cxx=${TV_FIXTURE_CXX:-i686-w64-mingw32-g++}
mode_register=1 mode_fails=2 mode_crashes=3 mode_noentry=4
for kind in register fails crashes noentry; do
  mode_var=mode_$kind
  dll=$out/component_$kind.dll
  if [ ! -f "$dll" ] || [ "$here/ComponentFixture.cpp" -nt "$dll" ]; then
    "$cxx" -O1 -shared -static-libgcc -static-libstdc++ -Wl,--kill-at \
      -DCOMPONENT_FIXTURE=${!mode_var} -o "$dll" "$here/ComponentFixture.cpp" -ladvapi32
  fi
done
# The type library writer (run under Wine by the cases that need a library).
tool=$out/make_typelib.exe
if [ ! -f "$tool" ] || [ "$here/MakeTypeLibrary.cpp" -nt "$tool" ]; then
  "$cxx" -O1 -municode -static-libgcc -static-libstdc++ -o "$tool" "$here/MakeTypeLibrary.cpp" -loleaut32 -lole32
fi
# 64-bit servers for the products of Bitness 1, whose regsvr32 is the
# system's 64-bit one.
cxx64=${TV_FIXTURE_CXX64:-x86_64-w64-mingw32-g++}
if command -v "$cxx64" >/dev/null 2>&1; then
  for kind in register fails; do
    mode_var=mode_$kind
    dll=$out/component64_$kind.dll
    if [ ! -f "$dll" ] || [ "$here/ComponentFixture.cpp" -nt "$dll" ]; then
      "$cxx64" -O1 -shared -static-libgcc -static-libstdc++ \
        -DCOMPONENT_FIXTURE=${!mode_var} -o "$dll" "$here/ComponentFixture.cpp" -ladvapi32
    fi
  done
fi
cp "$here/driver.inf" "$out/component_driver.inf"
if command -v wixl >/dev/null 2>&1; then
  for package in installs refuses; do
    msi=$out/component_$package.msi
    if [ ! -f "$msi" ] || [ "$here/$package.wxs" -nt "$msi" ]; then
      (cd "$here" && wixl -o "$msi" "$package.wxs")
      [ -s "$msi" ] || { echo "build-fixtures.sh: wixl made no $msi" >&2; exit 1; }
    fi
  done
fi
