# The round trip of the example product: snapshot the prefix's files and
# registry, install examples/hello with /a, check its registration, run the
# registered QuietUninstallString, and compare with the snapshot: nothing of
# the product remains, the uninstaller's own file and folders included once
# the self-removal batch has run.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_setup=$e2e_dir/out/setup.exe
  "$TV_TOLVARINE" build "$e2e_source/examples/hello/tolvarine.toml" --engine "$TV_ENGINE" -o "$e2e_setup" >/dev/null \
    || { e2e_fail "tolvarine build examples/hello"; return; }
  local before=$e2e_dir/out/before after=$e2e_dir/out/after
  wineserver -w >/dev/null 2>&1 || true
  un_snapshot "$before"

  e2e_install /a
  local key="$un_uninstall_key\\Hello"
  local folder
  folder=$(un_value "$key" InstallLocation)
  [ -n "$folder" ] || { e2e_fail "the installation wrote no InstallLocation"; return; }
  e2e_expect_present "$folder\\hello.cmd"
  e2e_expect_present "$folder\\Uninstall.DAT"
  local quiet uninstall
  quiet=$(un_value "$key" QuietUninstallString)
  uninstall=$(un_value "$key" UninstallString)
  [[ "$uninstall" =~ ^\"(.*)\"\ /u:\"Hello\"$ ]] || e2e_fail "UninstallString is '$uninstall'"
  local program=${BASH_REMATCH[1]:-}
  [ "$quiet" = "\"$program\" /a /u:\"Hello\"" ] || e2e_fail "QuietUninstallString is '$quiet'"
  e2e_expect_present "$program"
  [ "$(un_value "$key" DisplayName)" = Hello ] || e2e_fail "DisplayName is '$(un_value "$key" DisplayName)'"
  [ "$(un_value "$key" DisplayVersion)" = 1.0.0 ] || e2e_fail "DisplayVersion"
  [ "$(un_value "$key" VersionMajor)" = 0x1 ] || e2e_fail "VersionMajor is '$(un_value "$key" VersionMajor)'"
  [ "$(un_value "$key" VersionMinor)" = 0x0 ] || e2e_fail "VersionMinor is '$(un_value "$key" VersionMinor)'"
  [[ "$(un_value "$key" InstallDate)" =~ ^[0-9]{1,2}/[0-9]{1,2}/[0-9]{2}\ [0-9]{1,2}:[0-9]{2}:[0-9]{2}[ap]$ ]] \
    || e2e_fail "InstallDate is '$(un_value "$key" InstallDate)'"
  [[ "$(un_value "$key" ProductFlags)" =~ ^[0-9]+$ ]] || e2e_fail "ProductFlags is '$(un_value "$key" ProductFlags)'"
  [[ "$(un_value "$key" EstimatedSize)" =~ ^0x[0-9a-f]+$ ]] || e2e_fail "EstimatedSize is '$(un_value "$key" EstimatedSize)'"
  [ "$(un_value "$key" ProductRegistry)" = 'Software\Tolvarine Examples\Hello' ] \
    || e2e_fail "ProductRegistry is '$(un_value "$key" ProductRegistry)'"

  un_run - "$quiet"
  e2e_expect_exit 0
  un_snapshot "$after"
  local difference
  difference=$(diff "$before" "$after" || true)
  [ -z "$difference" ] || e2e_fail "the round trip left a difference:
$difference"
}
