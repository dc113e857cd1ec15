# One file with /a: exit code 1, the bytes, date and attributes of the record,
# and the layout of Install.LOG and Uninstall.DAT.
run_case() {
  e2e_build one_file
  e2e_install /a
  e2e_expect_exit 1
  local folder='C:\Program Files (x86)\One File'
  e2e_expect_bytes "$folder\\tool.dat" one_file/files/tool.dat
  e2e_expect_date "$folder\\tool.dat" "2023-03-04 05:06:08"
  e2e_expect_read_only "$folder\\tool.dat"
  e2e_expect_log_header "$folder\\Install.LOG" "One File" New "$folder" 1.2.3
  e2e_expect_crlf "$folder\\Install.LOG"
  e2e_expect_lacks "$folder\\Install.LOG" '**********'
  e2e_expect_lacks "$folder\\Install.LOG" 'FAILURE SUMMARY'
  e2e_expect_line "$folder\\Install.LOG" '$' '^Installation complete'
  # The uninstall list comes first, without a header, then the messages.
  e2e_expect_line "$folder\\Uninstall.DAT" 1 "^$(e2e_regex "$folder\\tool.dat")\$"
  e2e_expect_crlf "$folder\\Uninstall.DAT"
  e2e_expect_contains "$folder\\Uninstall.DAT" '[Strings]'
  e2e_expect_contains "$folder\\Uninstall.DAT" '~999'
}
