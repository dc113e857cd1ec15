# One file with /a and /d: the folder of the command line wins over the
# script's default.
run_case() {
  e2e_build one_file
  e2e_install /a '/d:C:\Chosen\Place'
  e2e_expect_exit 1
  e2e_expect_bytes 'C:\Chosen\Place\tool.dat' one_file/files/tool.dat
  e2e_expect_absent 'C:\Program Files (x86)\One File'
  e2e_expect_log_header 'C:\Chosen\Place\Install.LOG' "One File" New 'C:\Chosen\Place' 1.2.3
  e2e_expect_line 'C:\Chosen\Place\Uninstall.DAT' 1 '^C:\\Chosen\\Place\\tool\.dat$'
}
