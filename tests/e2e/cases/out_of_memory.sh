# A setup whose archive, kept in the file, is one block of nearly 2 GiB (a
# sparse file of zeros; forge_setup makes every length and checksum agree),
# enciphered: the cipher works on a whole block, so reading it asks for one
# buffer larger than any free stretch of the 32-bit engine's address space,
# as on Windows, where the system's libraries lie in the middle of it too (a
# block that is not enciphered passes through a small buffer instead). The
# failed allocation ends in the library's out-of-memory report, never in an
# exception nothing catches: the box shows
# "Out Of Memory." with the advice and the stack words, the run ends with
# exit code 1, and nothing of the product is left.
# shellcheck source=../damage_lib.sh
. "$e2e_here/damage_lib.sh"

run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  local forge project=$e2e_dir/out/project
  forge=$(dm_forge)
  mkdir -p "$project"
  printf 'small\r\n' > "$project/small.txt"
  cat > "$project/tolvarine.toml" <<TOML
[product]
name = "Huge Block"
version = "1.0"

[payload]
archive_in_file = 1

[build]
cipher_key = "0123456789abcdef"

[[files]]
source = "small.txt"
TOML
  e2e_build_file "$project/tolvarine.toml"
  "$forge" hugeblock "$e2e_setup" || { e2e_fail "forge_setup"; return; }

  local folder='C:\Huge\Block'
  timeout 150 wine "$driver" --exe setup.exe --press OK --timeout 120 >"$e2e_dir/out/driver.txt" 2>&1 &
  local driver_job=$!
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  wait "$driver_job" || true
  local shown
  shown=$(tr -d '\r' < "$e2e_dir/out/driver.txt")
  grep -q '^text: Out Of Memory\.\\r\\nAdvice: Make sure the hard drive is not full\.' <<<"$shown" \
    || e2e_fail "no out-of-memory report: $shown"
  grep -q 'Stack contents:\\r11223344 55667788' <<<"$shown" || e2e_fail "the report has no stack words: $shown"
  # The block's buffer is asked for through new, which names the size it wanted.
  grep -qE 'Requested size = [1-9][0-9]{9} \(0x[0-9A-F]{8}\)' <<<"$shown" \
    || e2e_fail "the report does not name the 2 GiB asked for: $shown"
  e2e_expect_absent "$folder\\small.txt"
  e2e_expect_absent "$folder"
  dm_expect_not_registered 'Huge Block'
  rm -f "$e2e_setup"
}
