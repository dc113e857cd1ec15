# What the command-line scripts share, sourced with their arguments: tolvarine,
# the engine to pack, the source folder and a work folder, which starts empty
# and goes when the script ends; fail says why and stops.
tolvarine=$1
engine=$2
source_dir=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# grep -q stops reading at the first match; under pipefail the command that
# writes a longer text then dies of SIGPIPE and a match counts as a miss.
match() {
  grep "$@" >/dev/null
}
