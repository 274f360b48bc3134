#!/usr/bin/env bash
# The manual page of grinmark against the settings file the program writes:
# one run that prints without a display (and so ends normally and writes its
# settings) in a scratch config folder, then the page must name that file,
# each section written and each key of [Settings] written, and every key it
# lists must be written unless it says the program never writes it or writes
# it only once it is set. A key the program does not write stays as it was.
#   man_settings_test.sh GRINMARK PAGE SAMPLE_TEXT
# Exits 77 (skipped) without man.
set -euo pipefail
program=$1
page=$2
sample=$3
command -v man >/dev/null || { echo "man is not installed: skipped"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/Orvalle"
conf=$scratch/config/Orvalle/Grinmark.conf
printf '[Settings]\n; kept by hand\nCurrentDirectory=noSet\n' >"$conf"

# Printing on a printer that does not exist fails (exit 1) after a normal run.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" \
  XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
  timeout 120 "$program" -pt "$sample" grinmark-no-such-printer >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || { echo "grinmark -pt exited with $status, not 1" >&2; exit 1; }

failures=0
fail() { echo "$*" >&2; failures=1; }

# The FILES section of the page as man shows it, blanks squeezed.
shown=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$page" 2>/dev/null | col -b |
  sed -n '/^FILES/,/^[A-Z]/p' | tr -s ' ')
grep -qF '$XDG_CONFIG_HOME/Orvalle/Grinmark.conf' <<<"$shown" ||
  fail "the page does not name \$XDG_CONFIG_HOME/Orvalle/Grinmark.conf"
grep -q 'INI' <<<"$shown" || fail "the page does not say the file is an INI file"

# The keys the page lists (the bold words of the tags under FILES), each with
# its description on one line: "key<TAB>description".
listed=$(awk '
  function flush(  n, k, i) {
    n = split(keys, k, " "); for (i = 1; i <= n; i++) print k[i] "\t" text
    keys = ""; text = ""
  }
  /^\.SH FILES/ { files = 1; next }
  /^\.SH / { flush(); files = 0 }
  !files { next }
  /^\.(TP|PP|RE)/ { flush(); tag = /^\.TP/; next }
  tag && /^\.BR? / {
    line = $0; sub(/^\.BR? /, "", line); gsub(/"[^"]*"/, " ", line)
    keys = line; tag = 0; next
  }
  { tag = 0 }
  keys != "" { text = text " " $0 }' "$page")

written=$(awk '/^\[/ { section = $0; next } section == "[Settings]" && /=/ { sub(/ *=.*/, ""); print }' "$conf")
while IFS= read -r section; do
  grep -qF "$section" <<<"$shown" || fail "the page does not name the section $section"
done < <(grep '^\[' "$conf")
for key in $written; do
  grep -q "^$key	" <<<"$listed" || fail "the page does not list the key $key of [Settings]"
done
while IFS=$'\t' read -r key text; do
  grep -qx "$key" <<<"$written" && continue
  [[ $text == *never* || $text == *"only once"* ]] ||
    fail "the page lists $key, which the program did not write"
done <<<"$listed"

# The recent files as the page names them.
grep -qF '[Recent File List]' "$conf" || fail "the program wrote no [Recent File List]"
grep -qE '^File1=/' "$conf" || fail "the program did not record the file as File1"
grep -qF 'File1' <<<"$shown" && grep -qF 'File8' <<<"$shown" ||
  fail "the page does not name File1 to File8"

# What the page says about a key the program does not write.
grep -qx 'CurrentDirectory=noSet' "$conf" || fail "CurrentDirectory=noSet was not kept"
grep -qx '; kept by hand' "$conf" || fail "the comment line was not kept"
[ "$failures" -eq 0 ] || { echo "--- the settings file written:" >&2; cat "$conf" >&2; }
exit $failures
