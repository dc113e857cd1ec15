# A setup signed by its [build] sign command (osslsigncode, with a certificate made for
# this run only) in each layout: the archive in the section, the archive kept in the
# file, and the engine checksum asked for. Each signature verifies, tolvarine verify
# reads the signed file, and the setup installs with /a. The uninstaller is the signed
# setup itself when keep-after-section (0x20) is clear, and keeps a signature that no
# longer matches when it is set.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

signed_need_tools() {
  local tool
  for tool in osslsigncode openssl; do
    command -v "$tool" >/dev/null || { echo "SKIP: needs $tool (scripts/install-deps.sh)"; exit 77; }
  done
}

# A self-signed certificate and its key, made here and removed with the case's folder.
signed_make_certificate() {
  signed_keys=$e2e_dir/keys
  mkdir -p "$signed_keys"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tolvarine E2E Signing" \
    -keyout "$signed_keys/key.pem" -out "$signed_keys/cert.pem" >/dev/null 2>&1 \
    || { echo "FAIL: openssl could not make a certificate"; exit 1; }
}

# Writes and builds a signed project: signed_build NAME FOLDER TOML-LINES (appended).
signed_build() {
  local name=$1 extra=$3
  local project=$e2e_dir/$name/tolvarine.toml
  mkdir -p "$e2e_dir/$name/files"
  printf 'signed payload of %s\r\n' "$name" > "$e2e_dir/$name/files/app.txt"
  head -c 200000 /dev/urandom > "$e2e_dir/$name/files/data.bin"
  cat > "$project" <<EOF
[product]
name = "$name"
version = "1.0"

[build]
sign = "osslsigncode sign -certs '$signed_keys/cert.pem' -key '$signed_keys/key.pem' -in {file} -out {file}.signed && mv {file}.signed {file}"

$extra

[[files]]
source = "files/*"
date = 2024-05-01T12:00:00Z
EOF
  e2e_build_file "$project"
}

# The signature verifies against the certificate (self-signed: it is its own CA).
signed_expect_signature() {
  osslsigncode verify -CAfile "$signed_keys/cert.pem" "$1" >"$e2e_dir/out/verify.log" 2>&1 \
    || e2e_fail "osslsigncode verify $1: $(tail -3 "$e2e_dir/out/verify.log")"
}

signed_expect_no_valid_signature() {
  if osslsigncode verify -CAfile "$signed_keys/cert.pem" "$1" >/dev/null 2>&1; then
    e2e_fail "$1 should not verify as signed"
  fi
}

# signed_layout NAME FOLDER TOML-LINES: builds, checks and installs one layout.
signed_layout() {
  local name=$1 folder=$2
  signed_build "$@"
  local setup=$e2e_dir/out/$name.exe
  mv "$e2e_setup" "$setup"
  e2e_setup=$setup
  signed_expect_signature "$setup"
  "$TV_TOLVARINE" verify "$setup" >/dev/null 2>"$e2e_dir/out/tv-verify.log" \
    || e2e_fail "tolvarine verify $name: $(cat "$e2e_dir/out/tv-verify.log")"
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  cmp -s "$(e2e_unix "$folder\\app.txt")" "$e2e_dir/$name/files/app.txt" || e2e_fail "$name: app.txt differs"
  cmp -s "$(e2e_unix "$folder\\data.bin")" "$e2e_dir/$name/files/data.bin" || e2e_fail "$name: data.bin differs"
  e2e_expect_lacks "$folder\\Install.LOG" 'FAILURE SUMMARY'
  local registered
  registered=$(un_value "$un_uninstall_key\\$name" UninstallString)
  registered=${registered#\"}
  signed_uninstaller=$(e2e_unix "${registered%%\"*}")
  [ -f "$signed_uninstaller" ] || e2e_fail "$name: no uninstaller at ${registered%%\"*}"
}

run_case() {
  signed_need_tools
  signed_make_certificate

  # The default layout, uninstaller as a copy of the setup: the same signed bytes.
  signed_layout "Signed Section" 'C:\SignedSection' $'[product_options]\nkeep-after-section = false'
  cmp -s "$signed_uninstaller" "$e2e_setup" || e2e_fail "the uninstaller is not the signed setup"
  signed_expect_signature "$signed_uninstaller"

  # The archive kept in the file, after which the signer appends its table.
  signed_layout "Signed In File" 'C:\SignedInFile' \
    $'[payload]\narchive_in_file = 1\n[product_options]\nkeep-after-section = false'
  cmp -s "$signed_uninstaller" "$e2e_setup" || e2e_fail "the in-file uninstaller is not the signed setup"

  # The engine checks its own image; the uninstaller is the engine without the payload
  # (keep-after-section, the default): it carries the signature, which no longer matches.
  signed_layout "Signed Checked" 'C:\SignedChecked' $'[options]\nengine_check = true'
  signed_expect_no_valid_signature "$signed_uninstaller"
  [ "$(stat -c %s "$signed_uninstaller")" -lt "$(stat -c %s "$e2e_setup")" ] \
    || e2e_fail "the checked uninstaller is not the engine without its payload"

  # Both kept in the file and checked.
  signed_layout "Signed Both" 'C:\SignedBoth' $'[payload]\narchive_in_file = 1\n[options]\nengine_check = true'
}
