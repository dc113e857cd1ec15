#!/usr/bin/env bash
# Screenshots of every wizard page into docs/wizard/, in English and German,
# with the default look (side picture) and the plain and banner looks: a
# real setup per language and look is built with the builder and answered
# page by page by the UI driver on a virtual screen of its own; each page is
# cropped from the screen to its window. The password page and the
# must-uninstall page have one look each and are taken once per language: the
# password from the first run, the must-uninstall page from a later version's
# setup over the installed product. Needs a built host and win32 tree
# (scripts/build.sh) and ImageMagick's import and convert.
#
#   scripts/wizard-gallery.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/docs/wizard
builder=$root/build/host/builder/tolvarine
engine=$root/build/win32/src/main/engine.exe
driver=$root/build/win32/tools/uidriver/uidriver.exe
for tool in "$builder" "$engine" "$driver"; do
  [ -e "$tool" ] || { echo "wizard-gallery: $tool is not built (run scripts/build.sh)" >&2; exit 1; }
done
for tool in import convert; do
  command -v "$tool" >/dev/null || { echo "wizard-gallery: $tool (ImageMagick) is missing" >&2; exit 1; }
done

# A Wine session of its own, so a test run beside it keeps its screen.
export TV_WINE_ROOT=$root/build/wine-gallery
unset DISPLAY
bash tests/wine/session.sh start >/dev/null
trap 'bash tests/wine/session.sh stop >/dev/null' EXIT
eval "$(bash tests/wine/session.sh env)"
export DISPLAY WINEPREFIX

work=$(mktemp -d)
trap 'bash tests/wine/session.sh stop >/dev/null; rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.png
printf 'The licence of <product>.\r\n\r\nUse it kindly; share it freely.\r\n' > "$work/licence.txt"
printf 'Read me first: <product> keeps its settings in your profile.\r\n' > "$work/readme.txt"
printf 'tool\r\n' > "$work/tool.dat"

# The page a dialog is, by its controls.
page_name() {
  local listing=$1
  if grep -q '^control: 1019 ' <<<"$listing"; then echo password
  elif grep -q '^control: 1001 Button Uninstall' <<<"$listing"; then echo must-uninstall
  elif grep -q '^control: 1041 ' <<<"$listing"; then echo language
  elif grep -q '^control: 1044 ' <<<"$listing"; then echo progress
  elif grep -q '^control: 1036 ' <<<"$listing"; then echo folder
  elif grep -q '^control: 1015 ' <<<"$listing"; then echo start-menu
  elif grep -q '^control: 1023 \|^control: 1025 ' <<<"$listing"; then echo summary
  elif grep -q '^control: 1042 ' <<<"$listing"; then
    if [ "$documents" -eq 0 ]; then echo licence; else echo readme; fi
  elif grep -q '^control: 1040 \|^text: .*Willkommen\|^text: .*Welcome' <<<"$listing"; then echo greeting
  else echo box
  fi
}

# The page's window cropped off the screen into docs/wizard/NAME.png, in 32
# colours.
crop() {
  local listing=$1 name=$2 rect left top right bottom
  rect=$(sed -n 's/^rect: //p' <<<"$listing")
  [ -n "$rect" ] || return 0
  read -r left top right bottom <<<"$rect"
  import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$work/shot.png"
  convert "$work/shot.png" -colors 32 +dither "PNG8:$out/$name.png"
}

# shoot LANGUAGE LAYOUT LANGUAGES [VERSION EXTRA ONLY]: one run through every
# page, with EXTRA in [options]; with ONLY, the one page of that name is taken.
shoot() {
  local language=$1 layout=$2 languages=$3 version=${4:-2.1} extra=${5:-} only=${6:-}
  # The must-uninstall page asks for any earlier version below this one.
  local must_version=""
  [ -n "$only" ] && must_version=$version
  local project=$work/gallery.toml
  cat > "$project" <<TOML
[product]
name = "Northwind Office"
version = "$version"

[install]
folder = 'C:\\Northwind Office'
must_uninstall_version = "$must_version"

[wizard]
text = "Northwind Office $version"
password = "secret"
minimum_status_time = 2500
licences = ["$work/licence.txt"]
readmes = ["$work/readme.txt"]
layouts = { greeting = $layout, language = $layout, licence = $layout, readme = $layout, installation_folder = $layout, start_menu_folder = $layout, progress = $layout, summary = $layout }

[options]
start_menu_page = true
$extra

[summary]
launch_program_2 = 'C:\\windows\\system32\\hostname.exe'

$languages

[[files]]
source = "$work/tool.dat"
TOML
  "$builder" build "$project" --engine "$engine" -o "$work/setup.exe" >/dev/null
  # A fresh folder, but for the later version: it finds the one installed.
  [ -n "$only" ] || rm -rf "$(winepath -u 'C:\Northwind Office' 2>/dev/null)"
  (cd "$work" && timeout 200 wine setup.exe >/dev/null 2>&1) &
  local setup=$! index=0 listing name
  documents=0
  while kill -0 "$setup" 2>/dev/null; do
    listing=$(timeout 30 wine "$driver" --exe setup.exe --list --count 1 --timeout 20 2>/dev/null | tr -d '\r') || true
    grep -q '^dialog:' <<<"$listing" || continue
    name=$(page_name "$listing")
    case $name in
      password | must-uninstall)
        # One look: once per language, from the default look's run.
        if [ "$layout" = 1 ] && { [ -z "$only" ] || [ "$only" = "$name" ]; }; then crop "$listing" "$language-$name"; fi ;;
      *)
        index=$((index + 1))
        [ -n "$only" ] || crop "$listing" "$language-layout$layout-$(printf %02d "$index")-$name" ;;
    esac
    case $name in
      password) timeout 30 wine "$driver" --exe setup.exe --set 1019=secret --press id:1001 --count 1 --timeout 10 >/dev/null 2>&1 || true ;;
      must-uninstall) timeout 30 wine "$driver" --exe setup.exe --press id:1003 --count 1 --timeout 10 >/dev/null 2>&1 || true
                      break ;;
      licence) documents=1; timeout 30 wine "$driver" --exe setup.exe --press id:1001 --count 1 --timeout 10 >/dev/null 2>&1 || true ;;
      progress) sleep 1 ;;
      greeting | box)
        # With the plain look the greeting is a message box with the system's OK.
        # A question over the installed product (Yes/No) is answered Yes.
        local button=OK
        grep -q '^control: 1001 ' <<<"$listing" && button=id:1001
        grep -q '^control: 6 Button' <<<"$listing" && button=Yes
        timeout 30 wine "$driver" --exe setup.exe --press "$button" --count 1 --timeout 10 >/dev/null 2>&1 || true ;;
      summary) timeout 30 wine "$driver" --exe setup.exe --press id:1001 --count 1 --timeout 10 >/dev/null 2>&1 || true
               break ;;
      *) timeout 30 wine "$driver" --exe setup.exe --press id:1001 --count 1 --timeout 10 >/dev/null 2>&1 || true ;;
    esac
    # The progress page stays until the files are in: one picture of it.
    if [ "$name" = progress ]; then
      while timeout 10 wine "$driver" --exe setup.exe --list --count 1 --timeout 2 2>/dev/null | grep -q '^control: 1044 '; do sleep 1; done
    fi
  done
  wait "$setup" 2>/dev/null || true
}

english='[[languages]]
name = "English"

[[languages]]
name = "Deutsch"'
german='[[languages]]
name = "Deutsch"'
for layout in 1 0 2; do
  shoot en "$layout" "$english"
  shoot de "$layout" "$german"
done
# A later version that needs the installed one removed first.
must='must_uninstall_earlier = true'
shoot en 1 "$english" 3.0 "$must" must-uninstall
shoot de 1 "$german" 3.0 "$must" must-uninstall
{
  echo "# The wizard, page by page"
  echo
  echo "Made by \`scripts/wizard-gallery.sh\`: a setup of a small product in English and in German (the"
  echo "builder's built-in texts), with the default look (1, side picture), the plain look (0) and the banner"
  echo "look (2), answered page by page under Wine."
  for language in en de; do
    for layout in 1 0 2; do
      echo
      echo "## $language, layout $layout"
      echo
      for shot in "$out/$language-layout$layout-"*.png; do
        [ -e "$shot" ] || continue
        echo "![$(basename "$shot" .png)]($(basename "$shot"))"
      done
    done
    echo
    echo "## $language, the password and must-uninstall pages (one look each)"
    echo
    for shot in "$out/$language-password.png" "$out/$language-must-uninstall.png"; do
      [ -e "$shot" ] || continue
      echo "![$(basename "$shot" .png)]($(basename "$shot"))"
    done
  done
} > "$out/README.md"
du -ch "$out"/*.png | tail -1
