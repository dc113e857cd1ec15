# Helpers of the cases that run damaged or forged setups, over lib.sh.

# forge_setup of the host build, or a skip.
dm_forge() {
  if [ ! -x "${TV_FORGE_SETUP:-}" ]; then echo "SKIP: forge_setup (${TV_FORGE_SETUP:-unset}) is not built"; exit 77; fi
  echo "$TV_FORGE_SETUP"
}

# Sets dm_script_at, dm_script_size, dm_archive_at, dm_archive_size: where the
# pieces of the payload lie in the setup file.
dm_layout() {
  local forge what at size
  forge=$(dm_forge)
  while read -r what at size; do
    case "$what" in
      script) dm_script_at=$at dm_script_size=$size ;;
      archive) dm_archive_at=$at dm_archive_size=$size ;;
    esac
  done < <("$forge" layout "$1")
  [ -n "${dm_archive_size:-}" ] || { echo "FAIL: no layout of $1"; exit 1; }
}

# Copies SETUP to OUT with the byte at OFFSET xor MASK (decimal).
dm_flip() {
  local setup=$1 out=$2 offset=$3 mask=$4 byte
  cp "$setup" "$out"
  byte=$(od -An -tu1 -j "$offset" -N1 "$setup" | tr -d ' ')
  printf "\\x$(printf '%02x' $((byte ^ mask)))" | dd of="$out" bs=1 seek="$offset" conv=notrunc status=none
}

# The code `tolvarine verify` prints for SETUP, or "ok".
dm_verify_code() {
  local out
  if out=$("$TV_TOLVARINE" verify "$1" 2>&1); then echo ok; return; fi
  printf '%s' "$out" | sed -n 's/.*error code \([0-9]*\).*/\1/p' | head -1
}

# Nothing named NAME under any Common Files folder of the prefix.
dm_expect_no_common_files_folder() {
  local found
  found=$(find "$WINEPREFIX/drive_c" -maxdepth 3 -ipath '*/Common Files/*' -iname "$1" 2>/dev/null | head -1)
  [ -z "$found" ] || e2e_fail "the shared folder was left: ${found#"$WINEPREFIX"/}"
}

# The product left no Uninstall key.
dm_expect_not_registered() {
  if timeout 60 wine 'C:\windows\syswow64\reg.exe' query \
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" >/dev/null 2>&1; then
    e2e_fail "the product $1 was registered"
  fi
}
