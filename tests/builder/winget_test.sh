#!/usr/bin/env bash
# tolvarine winget end to end: the manifests of the example's setup validate
# against the manifest schemas, name the setup's digest and the quiet-mode exit
# codes; a product text that looks like YAML stays one text; bad arguments are
# refused without writing anything.
set -euo pipefail
# shellcheck source=cli_lib.sh
. "$(dirname "$0")/cli_lib.sh" "$@"
mkdir -p "$work/out"
schemas=$source_dir/tests/data/winget
validate=$source_dir/tests/builder/validate_winget.py

"$tolvarine" winget --help | match -s "usage: tolvarine winget" || fail "winget --help"
"$tolvarine" --help | match -s '/q ' || fail "--help does not describe /q"
"$tolvarine" --help | match -s '/log:' || fail "--help does not describe /log:"

"$tolvarine" build "$source_dir/examples/hello/tolvarine.toml" --engine "$engine" -o "$work/hello.exe" >/dev/null
"$tolvarine" winget "$work/hello.exe" -o "$work/out" --url https://downloads.example.com/hello.exe >/dev/null 2>&1 \
  || fail "winget on the example"
python3 "$validate" "$schemas" "$work/out" TolvarineExamples.Hello "$work/hello.exe" || fail "example manifests"
grep -qx 'ProductCode: "Hello"' "$work/out/TolvarineExamples.Hello.installer.yaml" \
  || fail "ProductCode is not the uninstall key name"

# Texts that would end a YAML line early or open a new key.
cat > "$work/tricky.toml" <<'T'
[product]
name = "Tricky: App # 2"
version = "2.0 beta"
publisher = "Pub\nInstallerType: msi"
description = "- not a list"

[[files]]
source = "PLACEHOLDER"
T
sed -i "s|PLACEHOLDER|$source_dir/examples/hello/files/readme.txt|" "$work/tricky.toml"
"$tolvarine" build "$work/tricky.toml" --engine "$engine" -o "$work/tricky.exe" >/dev/null
"$tolvarine" winget "$work/tricky.exe" --id Tricky.App -o "$work/out" >/dev/null 2>&1 || fail "winget on tricky texts"
python3 "$validate" "$schemas" "$work/out" Tricky.App "$work/tricky.exe" || fail "tricky manifests"
python3 - "$work/out/Tricky.App.locale.en-US.yaml" <<'P' || fail "tricky texts changed"
import sys, yaml
d = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
assert d["PackageName"] == "Tricky: App # 2", d
assert d["Publisher"] == "Pub\nInstallerType: msi", d
assert d["ShortDescription"] == "- not a list", d
P

mkdir -p "$work/refused"
for args in "--id NoDot" "--url ftp://x/y" "--id Pub.App --bogus"; do
  # shellcheck disable=SC2086
  if "$tolvarine" winget "$work/hello.exe" $args -o "$work/refused" >/dev/null 2>&1; then fail "accepted: $args"; fi
done
[ -z "$(ls -A "$work/refused")" ] || fail "a refused run wrote files"
echo PASS
