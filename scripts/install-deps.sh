#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: packages already present are left as they are.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (it calls apt-get)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev zlib1g-dev libtomlplusplus-dev libdeflate-dev
  clang libclang-rt-14-dev
  clang-format  # scripts/format.sh and the layout check in the tests
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  libz-mingw-w64-dev
  python3-jsonschema python3-yaml
  wine wine32 wine64 xvfb xauth x11-utils
  msitools wixl python3
  osslsigncode openssl
  imagemagick  # scripts/wizard-gallery.sh crops the pages off the virtual screen
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps.sh: all packages present"
  exit 0
fi

echo "install-deps.sh: installing ${missing[*]}"
for attempt in 1 2 3; do
  if apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/install-deps.log 2>&1; then
    echo "install-deps.sh: done"
    exit 0
  fi
  echo "install-deps.sh: attempt $attempt failed, see /tmp/install-deps.log" >&2
  tail -n 20 /tmp/install-deps.log >&2
  sleep 5
done
exit 1
