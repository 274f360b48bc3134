#!/usr/bin/env bash
# The bash completion of grinmark-cli, run as bash-completion runs it: what it
# offers for a table of command lines, and for each subcommand exactly the
# options that `grinmark-cli --help` gives that subcommand.
#   bash_completion_test.sh GRINMARK_CLI COMPLETION_SCRIPT
# Exits 77 (skipped) without bash-completion.
set -uo pipefail
cli=$1
script=$2
framework=${BASH_COMPLETION_FRAMEWORK:-/usr/share/bash-completion/bash_completion}
[ -r "$framework" ] || { echo "bash-completion is not installed: skipped"; exit 77; }
. "$(dirname "$0")/help_options.sh"

# bash_completion reads the interactive shell's settings; it is sourced with
# the errexit and nounset options off.
. "$framework"
. "$script"

# The candidates for LINE (completed at its end), sorted, one a line.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -ra COMP_WORDS <<<"$COMP_LINE"
  [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _grinmark_cli grinmark-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

failures=0
expect() {
  local line=$1 want got
  want=$(printf '%s\n' $2 | sort)
  got=$(complete_line "$line")
  if [ "$got" != "$want" ]; then
    echo "'$line<TAB>': want [$(echo $want)], got [$(echo $got)]" >&2
    failures=1
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir folder && touch story.txt kansai.sml folder/inner.sml || exit 1

# Line typed so far               What is offered
expect "grinmark-cli "            "smile mask delete reverse html --help --version"
expect "grinmark-cli re"          "reverse"
expect "grinmark-cli smile --enc" "--encoding"
expect "grinmark-cli smile --encoding " "auto cp932 euc-jp iso-2022-jp utf-16be utf-16le utf-8"
expect "grinmark-cli html --encoding=u" "utf-16be utf-16le utf-8"
expect "grinmark-cli smile --mode " "kansai.sml folder"
expect "grinmark-cli smile --mode=k" "kansai.sml"
expect "grinmark-cli smile "      "folder kansai.sml story.txt"
expect "grinmark-cli mask --seed 7 st" "story.txt"
expect "grinmark-cli mask -o "    "folder kansai.sml story.txt"
expect "grinmark-cli smile --frequency " ""
expect "grinmark-cli delete -- --" ""
expect "grinmark-cli frown --"    ""

for sub in $(help_subcommands "$cli"); do
  expect "grinmark-cli $sub -" "$(help_options "$cli" "$sub")"
done
exit $failures
