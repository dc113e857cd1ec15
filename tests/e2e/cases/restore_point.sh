# A restore point is asked for: the log holds the announcement and its result
# (Wine has no restore service, so it is the failure with its reason), and
# the installation goes on to the end.
run_case() {
  e2e_build restore_point
  e2e_install /a '/d:C:\Restore'
  e2e_expect_exit 1
  e2e_expect_bytes 'C:\Restore\tool.dat' one_file/files/tool.dat
  local log='C:\Restore\Install.LOG'
  e2e_expect_line "$log" 9 '^Creating restore point\.\.\.(OK|FAILED)$'
  if e2e_lines "$log" | sed -n 9p | e2e_match -s FAILED; then
    e2e_expect_line "$log" 10 '^(Failed to initialize COM security: |System Restore is |SRSetRestorePointW is not present\.|Failed, code )'
    e2e_expect_lacks "$log" 'Failed to commit restore point.'
  fi
}
