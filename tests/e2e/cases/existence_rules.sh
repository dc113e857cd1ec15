# The existence conditions and the date rule of shared files, over folders
# that already hold some of the targets: what is written, what is kept, and
# the log lines that say why. Shared files go to the shared folder: the
# product's name under Common Files.
run_case() {
  e2e_build rules
  local folder='C:\Rules'
  local unix
  unix=$(e2e_unix "$folder")
  local shared='C:\Program Files (x86)\Common Files\E2E Rules'
  local unix_shared
  unix_shared=$(e2e_unix "$shared")
  mkdir -p "$unix" "$unix_shared"
  local name
  for name in exists_a exists_b newer older; do printf 'old %s\r\n' $name > "$unix/$name.txt"; done
  for name in shared_old shared_new; do printf 'old %s\r\n' $name > "$unix_shared/$name.txt"; done
  touch -d '2030-06-01 00:00:00 UTC' "$unix/newer.txt" "$unix_shared/shared_new.txt"
  touch -d '2000-06-01 00:00:00 UTC' "$unix/older.txt" "$unix_shared/shared_old.txt" "$unix/exists_a.txt" "$unix/exists_b.txt"
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  e2e_expect_absent "$folder\\never.txt"
  e2e_expect_absent "$folder\\only_if_exists_missing.txt"
  local written kept
  for written in "$folder\\exists_a" "$folder\\fresh" "$folder\\older" "$shared\\shared_old"; do
    e2e_expect_bytes "$written.txt" "rules/files/${written##*\\}.txt"
    e2e_expect_date "$written.txt" "2024-01-01 00:00:00"
  done
  for kept in "$folder\\exists_b" "$folder\\newer" "$shared\\shared_new"; do
    [ "$(cat "$(e2e_unix "$kept.txt")")" = "$(printf 'old %s\r' "${kept##*\\}")" ] || e2e_fail "$kept.txt was replaced"
  done
  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "$folder\\newer.txt was not installed because the existing file is newer."
  e2e_expect_contains "$log" "$shared\\shared_new.txt is up to date."
  e2e_expect_contains "$log" "$shared\\shared_old.txt is out of date and will be replaced."
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
}
