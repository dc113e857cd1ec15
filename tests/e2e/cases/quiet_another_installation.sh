# Quiet mode while another installation holds the mutex "Tolvarine GCS": exit
# code 1618 at once, nothing written, text 91 only in the log; the first
# installation goes on to the end.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  e2e_hold_mutex || return
  quiet_install '/q /d:C:\Second /log:C:\second.log'
  e2e_expect_exit 1618
  e2e_expect_absent 'C:\Second'
  quiet_expect_log 'C:\second.log' 1618
  e2e_expect_contains 'C:\second.log' 'Another installation is in progress'
  e2e_expect_contains 'C:\second.log' 'Answer: OK (quiet mode)'
  e2e_expect_contains 'C:\second.log' 'Outcome: another installation is running, exit code 1618'
  e2e_expect_mutex_holder_done
}
