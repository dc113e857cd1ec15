# Conditional deletions during the installation: a date condition without a
# time deletes the files of that day and later ones, a restart-only deletion
# leaves the free file in place and lists it in the restart list, and a record
# of the uninstallation is left alone.
run_case() {
  e2e_build filerules_deletions
  local folder='C:\Deletions'
  local unix
  unix=$(e2e_unix "$folder")
  mkdir -p "$unix/logs"
  local name
  for name in same later earlier; do printf '%s\r\n' $name > "$unix/logs/$name.log"; done
  touch -d '2024-03-10 12:00:00 UTC' "$unix/logs/same.log"
  touch -d '2024-03-11 00:00:00 UTC' "$unix/logs/later.log"
  touch -d '2024-03-09 23:00:00 UTC' "$unix/logs/earlier.log"
  printf 'cache' > "$unix/cache.bin"
  printf 'cfg' > "$unix/keep.cfg"

  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  e2e_expect_absent "$folder\\logs\\same.log"
  e2e_expect_absent "$folder\\logs\\later.log"
  [ -f "$unix/logs/earlier.log" ] || e2e_fail "earlier.log was deleted"
  [ -f "$unix/cache.bin" ] || e2e_fail "cache.bin was deleted at once"
  [ -f "$unix/keep.cfg" ] || e2e_fail "keep.cfg was deleted by the installation"

  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "Deleted file: $folder\\logs\\same.log"
  e2e_expect_contains "$log" "Deleted file: $folder\\logs\\later.log"
  e2e_expect_contains "$log" "File \"$folder\\cache.bin\" will be deleted after rebooting."
  e2e_expect_lacks "$log" "earlier.log"
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
  local pending=$e2e_dir/out/pending.txt
  timeout 120 wine reg query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
    > "$pending" 2>/dev/null || true
  tr -d '\r' < "$pending" | grep -qiF "$folder\\cache.bin" || e2e_fail "PendingFileRenameOperations lacks cache.bin"
}
