# Which batches run over an earlier installation: a new installation runs the
# Pre-Installation Batch (with the /b1 addition, "~~" breaking its lines); an
# upgrade adds the Upgrade Batch and, with product option 0x1 clear, the
# Reinstall Batch; the same version again is a reinstall: no Upgrade Batch.
write_project() { # version
  local project=$e2e_dir/out/project-$1
  mkdir -p "$project"
  printf 'app %s\r\n' "$1" > "$project/app.txt"
  cat > "$project/tolvarine.toml" <<TOML
[product]
name = "E2E Batches"
version = "$1"

[install]
folder = "E2E Batches"

[uninstall]
key_name = "E2E Batches"

[options]
compare_versions = true

[batch]
pre_installation = "echo pre %InstallDir%>>C:\\\\batches.txt"
upgrade = "echo upgrade>>C:\\\\batches.txt"
reinstall = "echo reinstall>>C:\\\\batches.txt"

[[files]]
source = "app.txt"
TOML
  echo "$project/tolvarine.toml"
}

# The command line goes through the command interpreter, as a user types it: the
# addition is one quoted atom, which Wine's own argument quoting would split.
install_with_addition() {
  local out=$e2e_dir/out
  printf '@"Z:%s" /a /b1:"%s"\r\n' "${e2e_setup//\//\\}" "$1" > "$out/run.bat"
  set +e
  (cd "$out" && timeout 120 wine cmd /c "Z:${out//\//\\}\\run.bat" >"$out/wine.log" 2>&1)
  e2e_exit=$?
  set -e
  wineserver -w >/dev/null 2>&1 || true
}

batches() { tr -d '\r' < "$WINEPREFIX/drive_c/batches.txt" 2>/dev/null | sed 's/ *$//'; rm -f "$WINEPREFIX/drive_c/batches.txt"; }

run_case() {
  local folder='C:\Program Files (x86)\E2E Batches'
  e2e_build_file "$(write_project 1.0)"
  install_with_addition 'echo added>>C:\batches.txt~~echo second line>>C:\batches.txt'
  e2e_expect_exit 1
  local got
  got=$(batches)
  [ "$got" = "pre $folder
added
second line" ] || e2e_fail "new installation ran:
$got"

  e2e_build_file "$(write_project 2.0)"
  e2e_install /a
  e2e_expect_exit 1
  got=$(batches)
  [ "$got" = "pre $folder
upgrade
reinstall" ] || e2e_fail "upgrade ran:
$got"

  e2e_install /a
  e2e_expect_exit 1
  got=$(batches)
  [ "$got" = "pre $folder
reinstall" ] || e2e_fail "reinstall ran:
$got"
  e2e_expect_contains "$folder\\Install.LOG" 'Install type: Reinstall'
}
