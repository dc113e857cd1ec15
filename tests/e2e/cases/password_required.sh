# A product with an installation password is not installed without it: an
# automatic run (whose answer would be empty) ends with exit code 1 and writes
# nothing.
run_case() {
  local project=$e2e_dir/out/password.toml
  printf '[product]\nname = "E2E Password"\n\n[wizard]\npassword = "secret"\n\n[[files]]\nsource = "%s"\n' \
    "$e2e_here/projects/one_file/files/tool.dat" > "$project"
  e2e_build_file "$project"
  e2e_install /a '/d:C:\Guarded'
  e2e_expect_exit 1
  e2e_expect_absent 'C:\Guarded'
}
