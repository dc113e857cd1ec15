# Registry entries and associations that cannot be carried out: each is
# named in the failure summary of Install.LOG, and the lines and records
# after it are still written.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local project=$e2e_dir/out/tolvarine.toml
  cat > "$project" <<TOML
[product]
name = "Regentries Failures"
version = "1.0"

[install]
registry_entries = '''
\\HKCU\\Software\\TvRegFail,Five,1,x,0
\\HKXX\\Nowhere,Name,1,x,0,0
\\HKCU\\Software\\TvRegFail,After,1,still written,0,1
'''

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"

[[associations]]
extension = "tvrefail"
class = ""
verb = "open"
command = "x.exe"

[[associations]]
extension = "tvreafter"
class = "TvRe.Fail.After"
verb = "open"
command = "x.exe"
TOML
  # The builder refuses the five-field line and the unknown root; --unchecked
  # lets them through so that the engine's own handling is what is tested.
  e2e_build_file "$project" --unchecked
  e2e_install /a
  e2e_expect_exit 1
  local folder
  folder=$(un_value "$un_uninstall_key\\Regentries Failures" InstallLocation)
  [ -n "$folder" ] || { e2e_fail "the installation wrote no InstallLocation"; return; }
  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" 'Illegal registry entry: \HKCU\Software\TvRegFail,Five,1,x,0'
  e2e_expect_contains "$log" 'Failed to create registry key: \HKXX\Nowhere'
  e2e_expect_contains "$log" 'Association failed/key inaccessible:  ".tvrefail".'
  e2e_expect_lacks "$log" 'Failed to associate file type:  ".tvreafter"'
  [ "$(un_value 'HKCU\Software\TvRegFail' After)" = 'still written' ] || e2e_fail "the line after the failures was not written"
  un_expect_no_key 'HKCR\.tvrefail'
  un_expect_key 'HKCR\TvRe.Fail.After\shell\open\command'
  e2e_expect_lacks "$folder\\Uninstall.DAT" '.tvrefail~!~'
  e2e_expect_contains "$folder\\Uninstall.DAT" '.tvreafter~!~TvRe.Fail.After~!~open'
}
