# Thirty single-byte changes of a setup, fifteen spread over its script block
# and fifteen over its archive (xor 0x01 and 0xFF by turns), each run through
# the engine: every run shows the corruption report with the code `tolvarine
# verify` gives for the same bytes, ends with exit code 1, and leaves no file
# or folder of the product. A change that verify lets pass (the script then
# decodes to the same bytes: zlib can reach the same text another way) is
# the same setup, so the next byte is taken instead. The runs go ten at a
# time, each with a name, a folder and a UI driver of its own.
# shellcheck source=../damage_lib.sh
. "$e2e_here/damage_lib.sh"

cs_positions=()
cs_masks=()
cs_codes=()

# Fifteen positions spread over COUNT bytes from START, each moved on until
# verify finds the change.
cs_choose() {
  local start=$1 count=$2 k at mask code
  for k in $(seq 0 14); do
    at=$((start + k * count / 15))
    mask=$(( (${#cs_positions[@]} % 2) ? 255 : 1 ))
    while [ "$at" -lt $((start + count)) ]; do
      dm_flip "$e2e_setup" "$e2e_dir/out/probe.exe" "$at" "$mask"
      code=$(dm_verify_code "$e2e_dir/out/probe.exe")
      [ "$code" != ok ] && break
      at=$((at + 1))
    done
    [ "$code" != ok ] || continue
    cs_positions+=("$at")
    cs_masks+=("$mask")
    cs_codes+=("$code")
  done
}

run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  e2e_build leaves_nothing
  dm_layout "$e2e_setup"
  cs_choose "$dm_script_at" "$dm_script_size"
  cs_choose "$dm_archive_at" "$dm_archive_size"
  [ "${#cs_positions[@]}" -eq 30 ] || e2e_fail "only ${#cs_positions[@]} positions were found by verify"

  local n run first
  for first in 0 10 20; do
    local pids=()
    for n in $(seq "$first" $((first + 9))); do
      [ "$n" -lt "${#cs_positions[@]}" ] || break
      run=$e2e_dir/out/run-$n
      mkdir -p "$run"
      dm_flip "$e2e_setup" "$run/setup-$n.exe" "${cs_positions[$n]}" "${cs_masks[$n]}"
      timeout 150 wine "$driver" --exe "setup-$n.exe" --press OK --count 1 --timeout 120 >"$run/driver.txt" 2>&1 &
      pids+=($!)
      (
        code=0
        cd "$run" && timeout 120 wine "setup-$n.exe" /a "/d:C:\\Sample-$n" >"$run/wine.log" 2>&1 || code=$?
        echo "$code" > "$run/exit"
      ) &
      pids+=($!)
    done
    wait "${pids[@]}" || true
  done
  wineserver -w >/dev/null 2>&1 || true

  for n in "${!cs_positions[@]}"; do
    run=$e2e_dir/out/run-$n
    local what="byte ${cs_positions[$n]} ^ ${cs_masks[$n]}"
    [ "$(cat "$run/exit" 2>/dev/null)" = 1 ] || e2e_fail "$what: exit code $(cat "$run/exit" 2>/dev/null)"
    tr -d '\r' < "$run/driver.txt" | e2e_match -s "Error code: ${cs_codes[$n]}\\b" \
      || e2e_fail "$what: no report of error ${cs_codes[$n]}: $(tr '\n' '|' < "$run/driver.txt")"
    e2e_expect_absent "C:\\Sample-$n"
  done
  dm_expect_no_common_files_folder 'E2E Leaves Maker'
  dm_expect_not_registered 'E2E Leaves Nothing'
  echo "sample: ${#cs_positions[@]} runs, codes ${cs_codes[*]}"
}
