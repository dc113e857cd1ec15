# Versioned files (kind 9) over existing DLLs: a record whose version (its
# label) is older than the existing file's version resource is kept out, a
# newer one replaces it, and the log says which and why. The DLLs carry
# version resources and are built with the install tests.
run_case() {
  local dlls=${TV_E2E_BUILD:-}/tests/install
  if [ ! -f "$dlls/filerules_v3_0.dll" ]; then
    echo "SKIP: the versioned test DLLs are not built ($dlls)"
    exit 77
  fi
  local project=$e2e_dir/out/versioned.toml
  cat > "$project" <<TOML
[product]
name = "E2E Versioned"
version = "1.0"

[[files]]
source = "$dlls/filerules_v1_0.dll"
name = "older.dll"
kind = "versioned"
label = "1.0"
date = 2024-01-01T00:00:00Z

[[files]]
source = "$dlls/filerules_v3_0.dll"
name = "newer.dll"
kind = "versioned"
label = "3.0"
date = 2024-01-01T00:00:00Z
TOML
  e2e_build_file "$project"
  local folder='C:\Versioned'
  local unix
  unix=$(e2e_unix "$folder")
  mkdir -p "$unix"
  cp "$dlls/filerules_v2_0.dll" "$unix/older.dll"
  cp "$dlls/filerules_v2_0.dll" "$unix/newer.dll"
  touch -d '2010-01-01 00:00:00 UTC' "$unix/older.dll" "$unix/newer.dll"
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  cmp -s "$unix/older.dll" "$dlls/filerules_v2_0.dll" || e2e_fail "older.dll replaced the newer existing file"
  cmp -s "$unix/newer.dll" "$dlls/filerules_v3_0.dll" || e2e_fail "newer.dll did not replace the older existing file"
  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "$folder\\older.dll was not installed because its version (1.0) is not newer than 2.0"
  e2e_expect_contains "$log" "$folder\\newer.dll needs replacement because its version (3.0) is newer than 2.0"
}
