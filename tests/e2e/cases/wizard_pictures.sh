# The builder's own pictures: by default the side-picture look shows a
# picture in control 1021 and the banner look one behind its heading (the
# driver finds a bitmap in each and many colours where it stands on the
# screen); with both turned off in the project, neither control holds one and
# the side picture's control is the template's empty frame.
run_case() {
  e2e_wizard_driver
  local look
  for look in default off; do
    local pictures=""
    [ "$look" = off ] && pictures=$'side_picture = false\nbanner_picture = false'
    e2e_wizard_project "pictures-$look" <<TOML
[product]
name = "Picture Demo"

[install]
folder = 'C:\\PictureDemo'

[wizard]
licences = [{ text = "Licence of <product>." }]
layouts = { greeting = 1, licence = 2 }
$pictures
TOML
    e2e_wizard_start 120
    # OK on the greeting, Cancel on the licence: nothing is installed.
    e2e_wizard_answer "side-$look.txt" --press id:1001
    e2e_wizard_answer "banner-$look.txt" --press id:1003
    e2e_wizard_wait
    e2e_expect_exit 1
  done
  local side banner colours
  side=$(e2e_wizard_seen side-default.txt)
  banner=$(e2e_wizard_seen banner-default.txt)
  grep -qF 'control: 1021 Static' <<<"$side" || e2e_fail "the greeting has no side picture control: $side"
  colours=$(sed -n 's/^image: 1021 bitmap colours \([0-9]*\)$/\1/p' <<<"$side")
  [ "${colours:-0}" -ge 16 ] || e2e_fail "control 1021 shows no picture (${colours:-no bitmap}): $side"
  colours=$(sed -n 's/^image: 1032 bitmap colours \([0-9]*\)$/\1/p' <<<"$banner")
  [ "${colours:-0}" -ge 16 ] || e2e_fail "the banner shows no picture (${colours:-no bitmap}): $banner"
  grep -qF 'control: 1034 Static' <<<"$banner" || e2e_fail "the licence page has no banner: $banner"
  side=$(e2e_wizard_seen side-off.txt)
  banner=$(e2e_wizard_seen banner-off.txt)
  grep -qF 'control: 1021 Static' <<<"$side" || e2e_fail "the greeting lost its side picture control: $side"
  if grep -q '^image:' <<<"$side$banner"; then e2e_fail "a picture turned off is shown: $side $banner"; fi
  e2e_expect_absent 'C:\PictureDemo'
}
