# A setup whose archive is damaged ends with the corruption report (error
# 55) before any file is installed: the installation folder it made, with
# the missing folder above it, and the shared folder Common Files\<publisher>
# are removed again; a folder that was there before stays.
# shellcheck source=../damage_lib.sh
. "$e2e_here/damage_lib.sh"

run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  e2e_build leaves_nothing
  dm_layout "$e2e_setup"
  local out=$e2e_dir/out
  dm_flip "$e2e_setup" "$out/damaged.exe" $((dm_archive_at + dm_archive_size / 2)) 1
  mv "$out/damaged.exe" "$e2e_setup"
  [ "$(dm_verify_code "$e2e_setup")" = 55 ] || e2e_fail "verify: $("$TV_TOLVARINE" verify "$e2e_setup" 2>&1)"

  mkdir -p "$(e2e_unix 'C:\Kept')"
  local folder='C:\Kept\New\Product'
  timeout 150 wine "$driver" --exe setup.exe --press OK --timeout 120 >"$out/driver.txt" 2>&1 &
  local driver_job=$!
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  wait "$driver_job" || true
  tr -d '\r' < "$out/driver.txt" | e2e_match -s 'Error code: 55' \
    || e2e_fail "no report of error 55: $(cat "$out/driver.txt")"
  e2e_expect_absent "$folder"
  e2e_expect_absent 'C:\Kept\New'
  [ -d "$(e2e_unix 'C:\Kept')" ] || e2e_fail 'C:\Kept, there before, was removed'
  dm_expect_no_common_files_folder 'E2E Leaves Maker'
  dm_expect_not_registered 'E2E Leaves Nothing'
}
