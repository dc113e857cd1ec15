# One file of 1 GiB, the largest a record holds, beside a small one: its data
# spans 256 blocks and is written piece by piece as they arrive, so the engine
# never holds it whole (the bench prints the peak memory). Highly compressible,
# so the setup stays small and builds in seconds. TV_E2E_LARGE_MB makes it
# smaller for a quick run.
run_case() {
  local project=$e2e_dir/out/project
  local megabytes=${TV_E2E_LARGE_MB:-1024}
  mkdir -p "$project"
  # yes ends on a broken pipe, which pipefail would take for a failure.
  head -c "$((megabytes * 1024 * 1024))" \
    < <(yes 'Tolvarine large file: the same line again and again, block after block.') > "$project/large.bin"
  # One byte that differs near the end: a file cut or shifted anywhere fails the comparison.
  printf 'Z' | dd of="$project/large.bin" bs=1 seek=$((megabytes * 1024 * 1024 - 1000)) conv=notrunc 2>/dev/null
  printf 'small\r\n' > "$project/small.txt"
  cat > "$project/tolvarine.toml" <<TOML
[product]
name = "Large File"
version = "1.0"

[payload]
archive_in_file = 1

[[files]]
source = "large.bin"

[[files]]
source = "small.txt"
TOML
  e2e_build_file "$project/tolvarine.toml"
  e2e_install /a
  e2e_expect_exit 1
  local folder='C:\Program Files (x86)\Large File'
  local name
  for name in large.bin small.txt; do
    cmp -s "$(e2e_unix "$folder\\$name")" "$project/$name" || e2e_fail "$name differs or is missing"
  done
  e2e_expect_lacks "$folder\\Install.LOG" 'FAILURE SUMMARY'
  rm -f "$project/large.bin" "$(e2e_unix "$folder\\large.bin")"
}
