# A file that spans several blocks, damaged in a late block: every block and
# the whole archive check out (forge_setup changes the byte before its piece
# is compressed), so the engine writes most of the file before the record's
# own checksum fails at its end. The corruption report shows code 100, the
# run ends with exit code 1, and neither the partly written file, nor the
# file after it, nor the folder the run made is left.
# shellcheck source=../damage_lib.sh
. "$e2e_here/damage_lib.sh"

run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  local forge project=$e2e_dir/out/project
  forge=$(dm_forge)
  mkdir -p "$project"
  # About 14 MiB: four pieces of the record stream; the marker lies in the last.
  head -c 14400000 < <(yes 'Tolvarine streamed record, line after line.') > "$project/large.bin"
  printf 'TVDAMAGE' | dd of="$project/large.bin" bs=1 seek=13600000 conv=notrunc status=none
  printf 'after\r\n' > "$project/after.txt"
  cat > "$project/tolvarine.toml" <<TOML
[product]
name = "Streamed Record"
version = "1.0"

[payload]
archive_in_file = 1

[[files]]
source = "large.bin"

[[files]]
source = "after.txt"
TOML
  e2e_setup=$e2e_dir/out/setup.exe
  "$forge" damage "$project/tolvarine.toml" "$TV_ENGINE" "$e2e_setup" TVDAMAGE || { e2e_fail "forge_setup"; return; }
  [ "$(dm_verify_code "$e2e_setup")" = 100 ] || e2e_fail "verify: $("$TV_TOLVARINE" verify "$e2e_setup" 2>&1)"

  local folder='C:\Streamed\Record'
  timeout 150 wine "$driver" --exe setup.exe --press OK --timeout 120 >"$e2e_dir/out/driver.txt" 2>&1 &
  local driver_job=$!
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  wait "$driver_job" || true
  tr -d '\r' < "$e2e_dir/out/driver.txt" | e2e_match -s 'Error code: 100\b' \
    || e2e_fail "no report of error 100: $(cat "$e2e_dir/out/driver.txt")"
  e2e_expect_absent "$folder\\large.bin"
  e2e_expect_absent "$folder\\after.txt"
  e2e_expect_absent "$folder"
  e2e_expect_absent 'C:\Streamed'
  dm_expect_not_registered 'Streamed Record'
}
