#!/usr/bin/env bash
# grinmark started as an installed program without a display: --help and
# --version print and exit 0, a window is refused with a reason, printing and
# a file that cannot be read report on the error output, and nothing aborts.
#   command_line_test.sh GRINMARK VERSION SAMPLE_TEXT
set -uo pipefail
program=$1
version=$2
sample=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# matches FILE PATTERN: FILE holds a line that matches the extended PATTERN,
# or, for the PATTERN "nothing", FILE is empty; the PATTERN "" takes anything.
matches() {
  case $2 in
    nothing) [ ! -s "$1" ] ;;
    "") true ;;
    *) grep -qE -- "$2" "$1" ;;
  esac
}
# run WANT_STATUS STDOUT_PATTERN STDERR_PATTERN ARGS...: one run without a display.
run() {
  local want=$1 out_pattern=$2 err_pattern=$3 status
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" \
    XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
    timeout 120 "$program" "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
  if [ "$status" -ne "$want" ] ||
      ! matches "$scratch/out" "$out_pattern" || ! matches "$scratch/err" "$err_pattern"; then
    echo "grinmark $*: exit $status (want $want)" >&2
    sed 's/^/  out: /' "$scratch/out" >&2
    sed 's/^/  err: /' "$scratch/err" >&2
    failures=1
  fi
}

run 0 '^usage:' nothing --help
run 0 "^grinmark $version\$" nothing --version
run 0 '^usage:' nothing -platform offscreen --help
run 1 nothing 'no display found' "$sample"
run 1 nothing 'no display found'
run 1 nothing 'を読み込めませんでした。' -p "$scratch/missing.txt"
run 1 nothing '「grinmark-no-such-printer」で印刷できませんでした。' -pt "$sample" grinmark-no-such-printer
[ -f "$scratch/config/Orvalle/Grinmark.conf" ] || { echo "the print run wrote no settings" >&2; failures=1; }
run 0 nothing 'ｼｽﾃﾑ ﾚｼﾞｽﾄﾘ ｴﾝﾄﾘは削除されています。' -Unregister
[ ! -e "$scratch/config/Orvalle/Grinmark.conf" ] || { echo "-Unregister kept the settings" >&2; failures=1; }
exit $failures
