#!/usr/bin/env bash
# The tolvarine command line end to end: help on every command, the example projects built
# twice to the same bytes, dump, a progress line for a large payload, clear failures that
# leave no file behind, and verify when that command is part of the build.
set -euo pipefail
tolvarine=$1
engine=$2
source_dir=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for command in build dump list extract verify; do
  "$tolvarine" "$command" --help | grep -q "usage: tolvarine $command" || fail "$command --help"
done
"$tolvarine" --help | grep -q "commands:" || fail "--help"
if "$tolvarine" frobnicate 2>/dev/null; then fail "an unknown command succeeded"; fi

for project in tolvarine minimal; do
  "$tolvarine" build "$source_dir/examples/hello/$project.toml" --engine "$engine" -o "$work/$project-1.exe" >/dev/null
  "$tolvarine" build "$source_dir/examples/hello/$project.toml" --engine "$engine" -o "$work/$project-2.exe" >/dev/null
  cmp -s "$work/$project-1.exe" "$work/$project-2.exe" || fail "$project: two builds differ"
  "$tolvarine" dump "$work/$project-1.exe" | grep -q 'name = "Hello"' || fail "$project: dump"
  "$tolvarine" dump "$work/$project-1.exe" --json | grep -q '"files"' || fail "$project: dump --json"
  if "$tolvarine" verify --help | grep -q "usage: tolvarine verify" && \
     ! "$tolvarine" verify --help | grep -q "not available"; then
    "$tolvarine" verify "$work/$project-1.exe" >/dev/null || fail "$project: verify"
    # Extracted files beside the dumped project rebuild the same installer.
    "$tolvarine" extract "$work/$project-1.exe" "$work/$project-dump" >/dev/null || fail "$project: extract"
    "$tolvarine" dump "$work/$project-1.exe" > "$work/$project-dump/dumped.toml"
    "$tolvarine" build "$work/$project-dump/dumped.toml" --engine "$engine" -o "$work/$project-3.exe" >/dev/null
    cmp -s "$work/$project-1.exe" "$work/$project-3.exe" || fail "$project: the dumped project builds another setup"
  fi
done

# Damaged setups are refused with a code or a reason, never with a crash: one flipped byte at
# spread positions, and cuts at spread lengths.
setup="$work/tolvarine-1.exe"
size=$(stat -c %s "$setup")
for i in $(seq 1 40); do
  at=$(( (i * 7919 * 13) % size ))
  cp "$setup" "$work/damaged.exe"
  byte=$(od -An -tu1 -j "$at" -N1 "$work/damaged.exe" | tr -d ' ')
  printf "$(printf '\\%03o' $(( byte ^ 0x5A )))" | dd of="$work/damaged.exe" bs=1 seek="$at" conv=notrunc status=none
  set +e
  "$tolvarine" dump "$work/damaged.exe" >/dev/null 2>&1
  rc=$?
  set -e
  [ "$rc" -le 1 ] || fail "dump of a setup damaged at $at ended with $rc"
  head -c $(( (i * 104729) % size )) "$setup" > "$work/cut.exe"
  set +e
  "$tolvarine" dump "$work/cut.exe" >/dev/null 2>&1
  rc=$?
  set -e
  [ "$rc" -le 1 ] || fail "dump of a setup cut at $(( (i * 104729) % size )) ended with $rc"
done

# A large payload shows its progress.
mkdir -p "$work/big/data"
head -c $((20 * 1024 * 1024)) /dev/urandom > "$work/big/data/blob.bin"
printf '[product]\nname = "Big"\n[[files]]\nsource = "data/*"\n' > "$work/big/p.toml"
"$tolvarine" build "$work/big/p.toml" --engine "$engine" -o "$work/big.exe" 2> "$work/progress.txt" >/dev/null
grep -q "packing: 100%" "$work/progress.txt" || fail "no progress line"

# Failures say why and leave nothing behind.
printf '[product]\nname = "Gone"\n[[files]]\nsource = "nowhere/*.dll"\n' > "$work/bad.toml"
if "$tolvarine" build "$work/bad.toml" --engine "$engine" -o "$work/bad.exe" 2> "$work/error.txt"; then
  fail "a project without its files built"
fi
grep -q "bad.toml:4: files\[0\].source: no source file matches" "$work/error.txt" || fail "error text: $(cat "$work/error.txt")"
[ ! -e "$work/bad.exe" ] && [ ! -e "$work/bad.exe.partial" ] || fail "a failed build left a file"
if "$tolvarine" build "$source_dir/examples/hello/minimal.toml" --engine "$work/minimal-1.exe" -o "$work/twice.exe" 2> "$work/error.txt"; then
  fail "an installer was accepted as an engine"
fi
grep -q "already has a .setup section" "$work/error.txt" || fail "engine error text: $(cat "$work/error.txt")"
[ ! -e "$work/twice.exe" ] || fail "a refused engine left a file"
echo "cli: all checks passed"
