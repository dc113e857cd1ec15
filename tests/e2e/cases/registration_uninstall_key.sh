# Install with /a, then read the registration back: every value of the
# Uninstall key that the uninstaller and the system read, the extra values,
# the readme kept for the user, the system PATH and the uninstaller copy;
# then the registered QuietUninstallString removes the product again.
reg_uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The 32-bit registry tool: the registration lives in the 32-bit view.
reg_tool='C:\windows\syswow64\reg.exe'

reg_exists() { timeout 60 wine "$reg_tool" query "$@" >/dev/null 2>&1; }

# The data of one value in the 32-bit view ("" when missing).
reg_data() {
  timeout 60 wine "$reg_tool" query "$1" /v "$2" 2>/dev/null | tr -d '\r' \
    | sed -n "s/^ *$2 *REG_[A-Z_]* *//p" | head -1
}

reg_expect() {
  local got
  got=$(reg_data "$1" "$2")
  [ "$got" = "$3" ] || e2e_fail "registry: $1 $2 is '$got', expected '$3'"
}

reg_expect_match() {
  local got
  got=$(reg_data "$1" "$2")
  [[ "$got" =~ $3 ]] || e2e_fail "registry: $1 $2 is '$got', expected /$3/"
}

run_case() {
  e2e_build registration
  local folder='C:\RegApp'
  local name='E2E Registration'
  local key="$reg_uninstall_root\\$name"
  local env='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
  local path_before
  path_before=$(reg_data "$env" Path)

  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  # The post-installation and the installation-exit batches ran.
  [ "$(tr -d '\r' < "$WINEPREFIX/drive_c/reg_post.txt" 2>/dev/null)" = "post" ] \
    || e2e_fail "post-installation batch wrote '$(cat "$WINEPREFIX/drive_c/reg_post.txt" 2>/dev/null)'"
  [ "$(tr -d '\r' < "$WINEPREFIX/drive_c/reg_exit.txt" 2>/dev/null)" = "exit" ] \
    || e2e_fail "installation-exit batch wrote '$(cat "$WINEPREFIX/drive_c/reg_exit.txt" 2>/dev/null)'"
  e2e_expect_bytes "$folder\\app.txt" registration/files/app.txt
  [ -f "$(e2e_unix "$folder\\Uninstall.exe")" ] || e2e_fail "no uninstaller copy"
  e2e_expect_contains "$folder\\readme.txt" "Read me."

  reg_expect "$key" UninstallString "\"$folder\\Uninstall.exe\" /u:\"$name\""
  reg_expect "$key" QuietUninstallString "\"$folder\\Uninstall.exe\" /a /u:\"$name\""
  reg_expect "$key" DisplayName "$name"
  reg_expect "$key" DisplayVersion 4.2.1
  reg_expect "$key" VersionMajor 0x4
  reg_expect "$key" VersionMinor 0x2
  reg_expect "$key" InstallLocation "$folder"
  reg_expect "$key" ProductRegistry 'Software\E2E Maker\Registration'
  reg_expect "$key" HelpLink 'https://example.test/help'
  reg_expect "$key" NoModify 0x1
  reg_expect_match "$key" InstallDate '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{2} [0-9]{1,2}:[0-9]{2}:[0-9]{2}[ap]$'
  reg_expect_match "$key" ProductFlags '^[0-9]+$'
  reg_expect_match "$key" InstallSource 'setup\.exe$'
  # The file, the uninstaller and the extra space, in KiB: never 0.
  reg_expect_match "$key" EstimatedSize '^0x[0-9a-f]+$'
  if reg_exists "$key" /v Publisher; then e2e_fail "an empty publisher was written"; fi
  [ "$(reg_data "$env" Path)" = "$path_before;$folder" ] \
    || e2e_fail "PATH is '$(reg_data "$env" Path)', expected '$path_before;$folder'"
  local log="$folder\\Install.LOG"
  if ! e2e_lines "$log" | e2e_match -sE 'Added firewall exception: TCP port 18080|Failed to (open firewall port 18080|connect to the firewall service), code'; then
    e2e_fail "no firewall line in the log"
  fi

  # The registered quiet command removes the product, PATH entry included.
  local quiet
  quiet=$(reg_data "$key" QuietUninstallString)
  # Run exactly the registered command line, through a batch file.
  printf '@%s\r\n' "$quiet" > "$WINEPREFIX/drive_c/quiet_uninstall.bat"
  set +e
  (cd "$e2e_dir/out" && timeout 150 wine cmd.exe /c 'C:\quiet_uninstall.bat' >"$e2e_dir/out/uninstall.log" 2>&1)
  e2e_exit=$?
  set -e
  # The self-removal batch runs after the uninstaller; the registry reaches
  # the disk when the server ends.
  wineserver -w >/dev/null 2>&1 || true
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_absent "$folder\\readme.txt"
  if reg_exists "$key"; then e2e_fail "registry: $key should be gone"; fi
  [ "$(reg_data "$env" Path)" = "$path_before" ] || e2e_fail "PATH not restored: '$(reg_data "$env" Path)'"
}
