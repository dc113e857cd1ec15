# An installation folder below a file cannot be created: the run still ends
# with exit code 1, without a box, and leaves nothing behind.
run_case() {
  e2e_build one_file
  printf 'in the way' > "$(e2e_unix 'C:\blocker')"
  e2e_install /a '/d:C:\blocker\Product'
  e2e_expect_exit 1
  [ -f "$(e2e_unix 'C:\blocker')" ] || e2e_fail 'C:\blocker is no longer a file'
  [ "$(cat "$(e2e_unix 'C:\blocker')")" = "in the way" ] || e2e_fail 'C:\blocker was changed'
}
