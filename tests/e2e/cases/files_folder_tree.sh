# A wildcard source with a destination folder keeps its tree: four files named
# index.html in four folders each install in their own folder, and the
# excluded files are not packed.
run_case() {
  e2e_build folder_tree
  local folder='C:\Tree'
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  e2e_expect_bytes "$folder\\doc\\index.html" folder_tree/files/doc/index.html
  e2e_expect_bytes "$folder\\doc\\api\\index.html" folder_tree/files/doc/api/index.html
  e2e_expect_bytes "$folder\\doc\\guide\\index.html" folder_tree/files/doc/guide/index.html
  e2e_expect_bytes "$folder\\doc\\guide\\deep\\index.html" folder_tree/files/doc/guide/deep/index.html
  e2e_expect_absent "$folder\\doc\\api\\index.pdb"
  e2e_expect_absent "$folder\\doc\\tests"
  e2e_expect_absent "$folder\\index.html"
}
