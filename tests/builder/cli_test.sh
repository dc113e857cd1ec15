#!/usr/bin/env bash
# The tolvarine command line end to end: help on every command, the example projects built
# twice to the same bytes, dump, a progress line for a large payload, clear failures that
# leave no file behind, and verify when that command is part of the build.
set -euo pipefail
# shellcheck source=cli_lib.sh
. "$(dirname "$0")/cli_lib.sh" "$@"

for command in build dump list extract verify lint diff; do
  "$tolvarine" "$command" --help | match -s "usage: tolvarine $command" || fail "$command --help"
done
"$tolvarine" --help | match -s "commands:" || fail "--help"
if "$tolvarine" frobnicate 2>/dev/null; then fail "an unknown command succeeded"; fi

for project in tolvarine minimal; do
  "$tolvarine" build "$source_dir/examples/hello/$project.toml" --engine "$engine" -o "$work/$project-1.exe" >/dev/null
  "$tolvarine" build "$source_dir/examples/hello/$project.toml" --engine "$engine" -o "$work/$project-2.exe" >/dev/null
  cmp -s "$work/$project-1.exe" "$work/$project-2.exe" || fail "$project: two builds differ"
  "$tolvarine" dump "$work/$project-1.exe" | match -s 'name = "Hello"' || fail "$project: dump"
  "$tolvarine" dump "$work/$project-1.exe" --json | match -s '"files"' || fail "$project: dump --json"
  if "$tolvarine" verify --help | match -s "usage: tolvarine verify" && \
     ! "$tolvarine" verify --help | match -s "not available"; then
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
# An output that is one of the build's inputs is refused, and the input stays as it was.
mkdir -p "$work/inputs/files"
printf 'data\n' > "$work/inputs/files/a.txt"
printf '[product]\nname = "In"\n[[files]]\nsource = "files/*"\n' > "$work/inputs/p.toml"
cp "$engine" "$work/inputs/engine.exe"
for target in p.toml engine.exe files/a.txt; do
  before=$(md5sum < "$work/inputs/$target")
  if "$tolvarine" build "$work/inputs/p.toml" --engine "$work/inputs/engine.exe" -o "$work/inputs/$target" 2> "$work/error.txt"; then
    fail "-o $target overwrote an input"
  fi
  grep -q "choose another output" "$work/error.txt" || fail "-o $target: $(cat "$work/error.txt")"
  [ "$(md5sum < "$work/inputs/$target")" = "$before" ] || fail "-o $target changed the input"
done
# A write that fails names the path and the system's reason.
if "$tolvarine" build "$work/inputs/p.toml" --engine "$engine" -o "$work/no/such/folder/s.exe" 2> "$work/error.txt"; then
  fail "a build into a missing folder succeeded"
fi
grep -q "cannot create .*s.exe.partial: No such file or directory" "$work/error.txt" || fail "write error: $(cat "$work/error.txt")"
# A text the engine would refuse stops the build with file, line and key; an unknown
# variable is a warning and the build goes on.
printf '[product]\nname = "T"\n[install]\nfirewall = "8080;Web;1"\n[[files]]\nsource = "files/*"\n' > "$work/inputs/bad-firewall.toml"
if "$tolvarine" build "$work/inputs/bad-firewall.toml" --engine "$engine" -o "$work/bad-firewall.exe" 2> "$work/error.txt"; then
  fail "a three-field firewall entry was packed"
fi
grep -q "bad-firewall.toml:4: install.firewall: entry 1 \"8080;Web;1\" does not have four fields" "$work/error.txt" \
  || fail "firewall error: $(cat "$work/error.txt")"
[ ! -e "$work/bad-firewall.exe" ] || fail "a refused project left a setup"
printf '[product]\nname = "T"\n[[files]]\nsource = "files/*"\ndestination = "%%Nope%%\\\\"\n' > "$work/inputs/unknown.toml"
"$tolvarine" build "$work/inputs/unknown.toml" --engine "$engine" -o "$work/unknown.exe" 2> "$work/error.txt" >/dev/null \
  || fail "an unknown variable stopped the build: $(cat "$work/error.txt")"
grep -q "warning: .*unknown.toml:5: files\[0\].destination: %Nope% is not a path variable" "$work/error.txt" \
  || fail "no warning: $(cat "$work/error.txt")"

# The version, lint and diff of two releases, and SOURCE_DATE_EPOCH.
"$tolvarine" --version | match -s "^tolvarine [0-9.]* (payload version 31.0.1)$" || fail "--version"
hello=$source_dir/examples/hello/tolvarine.toml
"$tolvarine" lint "$hello" > "$work/lint.txt" || fail "lint of the example: $(cat "$work/lint.txt")"
"$tolvarine" lint "$work/tolvarine-1.exe" > "$work/lint.txt" || fail "lint of the example's setup: $(cat "$work/lint.txt")"
mkdir -p "$work/lint/files"
printf 'x' > "$work/lint/files/app.exe"
printf '[product]\nname = "L"\n[wizard]\npassword = "p"\n[[shortcuts]]\ntarget = "gone.exe"\nname = "G"\n[[files]]\nsource = "files/*"\n' > "$work/lint/p.toml"
set +e
"$tolvarine" lint "$work/lint/p.toml" > "$work/lint.txt"
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "lint with findings ended with $rc"
for code in "TV101 password-in-automatic-mode" "TV104 shortcut-to-missing-file" "TV106 no-version"; do
  grep -q "^$work/lint/p.toml: $code: " "$work/lint.txt" || fail "lint: no $code in $(cat "$work/lint.txt")"
done
[ "$(wc -l < "$work/lint.txt")" -eq 3 ] || fail "lint: $(cat "$work/lint.txt")"
cp -r "$source_dir/examples/hello" "$work/release2"
sed -i 's/^version = "1.0.0"/version = "1.1.0"/' "$work/release2/tolvarine.toml"
printf 'more\r\n' >> "$work/release2/files/readme.txt"
"$tolvarine" build "$work/release2/tolvarine.toml" --engine "$engine" -o "$work/release2.exe" >/dev/null
set +e
"$tolvarine" diff "$work/tolvarine-1.exe" "$work/release2.exe" > "$work/diff.txt"
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "diff of two releases ended with $rc"
grep -qx 'setting product.version: "1.0.0" -> "1.1.0"' "$work/diff.txt" || fail "diff: $(cat "$work/diff.txt")"
grep -q '^record readme.txt: size 97 -> 103, data$' "$work/diff.txt" || fail "diff: $(cat "$work/diff.txt")"
[ "$(wc -l < "$work/diff.txt")" -eq 2 ] || fail "diff: $(cat "$work/diff.txt")"
"$tolvarine" diff "$work/tolvarine-1.exe" "$work/tolvarine-2.exe" > "$work/diff.txt" || fail "two equal builds differ: $(cat "$work/diff.txt")"
# Dates later than SOURCE_DATE_EPOCH (2017-07-14 02:40:00 UTC) are clamped to it; earlier ones stay.
SOURCE_DATE_EPOCH=1500000000 "$tolvarine" build "$hello" --engine "$engine" -o "$work/epoch.exe" >/dev/null
[ "$("$tolvarine" list "$work/epoch.exe" | grep -c '2017-07-14 02:40:00')" -eq 3 ] || fail "SOURCE_DATE_EPOCH: $("$tolvarine" list "$work/epoch.exe")"
SOURCE_DATE_EPOCH=2000000000 "$tolvarine" build "$hello" --engine "$engine" -o "$work/epoch.exe" >/dev/null
cmp -s "$work/epoch.exe" "$work/tolvarine-1.exe" || fail "a later SOURCE_DATE_EPOCH changed the setup"
if SOURCE_DATE_EPOCH=soon "$tolvarine" build "$hello" --engine "$engine" -o "$work/epoch.exe" 2> "$work/error.txt"; then
  fail "SOURCE_DATE_EPOCH=soon was accepted"
fi
grep -q "SOURCE_DATE_EPOCH is \"soon\"" "$work/error.txt" || fail "epoch error: $(cat "$work/error.txt")"
# [build] sign: a failing command stops the build with its status and output, a command that
# changes more than a signature does (one byte appended) is caught by the engine's checks, and
# neither leaves an output. The path reaches the command as one quoted word.
mkdir -p "$work/sign/files" "$work/sign/out \$(touch pwned) it's"
printf 'signed' > "$work/sign/files/app.txt"
sign_project() {
  printf '[product]\nname = "S"\nversion = "1"\n[payload]\narchive_in_file = 1\n[build]\nsign = "%s"\n[[files]]\nsource = "files/*"\n' "$1" > "$work/sign/p.toml"
}
sign_out="$work/sign/out \$(touch pwned) it's/setup.exe"
sign_project 'echo signing {file}; echo trouble >&2; exit 4'
if (cd "$work/sign" && "$tolvarine" build p.toml --engine "$engine" -o "$sign_out" 2> "$work/error.txt"); then
  fail "a failing signing command was accepted"
fi
grep -q "the signing command failed (exit status 4)" "$work/error.txt" || fail "sign status: $(cat "$work/error.txt")"
grep -qF "signing $sign_out.partial" "$work/error.txt" || fail "sign path: $(cat "$work/error.txt")"
grep -q "^trouble$" "$work/error.txt" || fail "sign output: $(cat "$work/error.txt")"
[ ! -e "$work/sign/pwned" ] && [ ! -e pwned ] || fail "the output path ran a command"
sign_project 'printf x >> {file}'
if "$tolvarine" build "$work/sign/p.toml" --engine "$engine" -o "$sign_out" 2> "$work/error.txt"; then
  fail "a signer that appended a byte was accepted"
fi
grep -q "error code 46" "$work/error.txt" || fail "appended byte: $(cat "$work/error.txt")"
[ ! -e "$sign_out" ] && [ ! -e "$sign_out.partial" ] || fail "a failed signing left a file"
if command -v osslsigncode >/dev/null && command -v openssl >/dev/null; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tolvarine CLI Test" \
    -keyout "$work/sign/key.pem" -out "$work/sign/cert.pem" >/dev/null 2>&1 || fail "openssl req"
  sign_project "osslsigncode sign -certs cert.pem -key key.pem -in {file} -out {file}.signed && mv {file}.signed {file}"
  (cd "$work/sign" && "$tolvarine" build p.toml --engine "$engine" -o "$sign_out" >/dev/null 2> "$work/error.txt") \
    || fail "signed build: $(cat "$work/error.txt")"
  osslsigncode verify -CAfile "$work/sign/cert.pem" "$sign_out" > "$work/sign/verify.txt" 2>&1 \
    || fail "osslsigncode verify: $(cat "$work/sign/verify.txt")"
  "$tolvarine" verify "$sign_out" >/dev/null || fail "verify of the signed setup"
  printf 'x' >> "$sign_out"
  if "$tolvarine" verify "$sign_out" 2> "$work/error.txt"; then fail "a byte after the signature was accepted"; fi
  grep -q "error code 46" "$work/error.txt" || fail "byte after the signature: $(cat "$work/error.txt")"
  "$tolvarine" lint "$work/sign/p.toml" > "$work/lint.txt" || true
  grep -q "TV107 signed-setup-unsigned-uninstaller" "$work/lint.txt" || fail "lint: no TV107: $(cat "$work/lint.txt")"
fi

echo "cli: all checks passed"
