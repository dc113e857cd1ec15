# Conditional deletions during the installation: a date condition without a
# time deletes the files of that day and later ones, a restart-only deletion
# is only scheduled (the log says so, and the engine's automatic restart lets
# Wine carry it out), and a record of the uninstallation is left alone.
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
  [ -f "$unix/keep.cfg" ] || e2e_fail "keep.cfg was deleted by the installation"

  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "Deleted file: $folder\\logs\\same.log"
  e2e_expect_contains "$log" "Deleted file: $folder\\logs\\later.log"
  e2e_expect_contains "$log" "File \"$folder\\cache.bin\" will be deleted after rebooting."
  e2e_expect_lacks "$log" "earlier.log"
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
  # Scheduled, not deleted at once: the restart the engine asks for in
  # automatic mode is Wine's, which removes it then.
  e2e_expect_absent "$folder\\cache.bin"
}
