# Libraries planted beside setup.exe under the names of system libraries that
# are not among the system's known DLLs (comctl32.dll, version.dll) are never
# run, while an interactive installation, answered by the UI driver, shows the
# common controls (the greeting's link control, the progress bar) and installs
# the product: the engine's import table names only known DLLs, the common
# controls come through its manifest, and everything else is loaded from the
# system folder.
#
# The native-first load order stands for Windows' own: by default Wine
# prefers its built-in libraries and would ignore the planted ones whatever
# the engine did. Wine's loader differs from Windows' in what it maps before
# the program runs: Windows takes its known DLLs, and the libraries they
# import, from the system folder whatever lies beside the program, while Wine
# keeps no list of known DLLs and resolves the imports of its own built-in
# libraries through the program's search path. Wine's user32 imports
# version.dll (Windows' does not), so under Wine a planted version.dll is
# loaded, and its entry point runs, before the engine's first instruction
# however the engine is built; for it the case only shows that the
# installation succeeds beside it (the import table test holds the engine to
# its part). No built-in library of Wine imports comctl32.dll at start, so its
# entry point must never run, as on Windows.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  local planted=${TV_E2E_BUILD:-}/tests/e2e/tvplanted_startup.dll
  e2e_need_display_and "$driver" "$planted"
  local out=$e2e_dir/out library
  cat > "$out/planted.toml" <<TOML
[product]
name = "E2E Planted"
version = "1.0"

[install]
folder = 'C:\\Planted'

[wizard]
link_address = "http://example.test/"
minimum_status_time = 1500
layouts = { greeting = 2 }

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  e2e_build_file "$out/planted.toml"

  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;version,comctl32=n,b"
  # The planted library leaves its marker whenever a loader runs it.
  cp "$planted" "$out/probe.dll"
  e2e_wine regsvr32 /s 'Z:'"${out//\//\\}"'\probe.dll' || true
  planted_marker probe.dll.ran || e2e_fail "the planted library leaves no marker when it is loaded"
  for library in comctl32 version; do cp "$planted" "$out/$library.dll"; done

  # The greeting and the folder page are answered; the progress page has no
  # button, so the driver stops there after listing it; the summary box
  # follows.
  e2e_ui_install "$driver" "$out/pages.txt" --press id:1
  e2e_expect_exit 1
  local pages
  pages=$(tr -d '\r' < "$out/pages.txt")
  grep -qF 'control: 1040 SysLink' <<<"$pages" || e2e_fail "no link control on the greeting: $pages"
  grep -qF 'control: 1044 msctls_progress32' <<<"$pages" || e2e_fail "no progress bar: $pages"
  e2e_expect_bytes 'C:\Planted\tool.dat' one_file/files/tool.dat
  e2e_expect_line 'C:\Planted\Install.LOG' '$' '^Installation complete'
  ! planted_marker comctl32.dll.ran || e2e_fail "the comctl32.dll beside setup.exe ran"
  ! planted_marker comctl32.dll.called || e2e_fail "the engine called the comctl32.dll beside setup.exe"
}

# The marker is named after the path the loader opened, in the case the
# program asked for: the drive is not case-sensitive on Windows.
planted_marker() {
  ls "$e2e_dir/out" | e2e_match -six -- "$1"
}
