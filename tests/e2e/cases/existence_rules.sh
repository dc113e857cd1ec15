# The existence conditions and the date rule of shared files, over a folder
# that already holds some of the targets: what is written, what is kept, and
# the log lines that say why.
run_case() {
  e2e_build rules
  local folder='C:\Rules'
  local unix
  unix=$(e2e_unix "$folder")
  mkdir -p "$unix"
  local name
  for name in exists_a exists_b newer older shared_old shared_new; do printf 'old %s\r\n' $name > "$unix/$name.txt"; done
  touch -d '2030-06-01 00:00:00 UTC' "$unix/newer.txt" "$unix/shared_new.txt"
  touch -d '2000-06-01 00:00:00 UTC' "$unix/older.txt" "$unix/shared_old.txt" "$unix/exists_a.txt" "$unix/exists_b.txt"
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  e2e_expect_absent "$folder\\never.txt"
  e2e_expect_absent "$folder\\only_if_exists_missing.txt"
  local written kept
  for written in exists_a fresh older shared_old; do
    e2e_expect_bytes "$folder\\$written.txt" "rules/files/$written.txt"
    e2e_expect_date "$folder\\$written.txt" "2024-01-01 00:00:00"
  done
  for kept in exists_b newer shared_new; do
    [ "$(cat "$unix/$kept.txt")" = "$(printf 'old %s\r' $kept)" ] || e2e_fail "$kept.txt was replaced"
  done
  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "$folder\\newer.txt was not installed because the existing file is newer."
  e2e_expect_contains "$log" "$folder\\shared_new.txt is up to date."
  e2e_expect_contains "$log" "$folder\\shared_old.txt is out of date and will be replaced."
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
}
