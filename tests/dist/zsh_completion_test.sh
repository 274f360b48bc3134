#!/usr/bin/env bash
# The zsh completion of grinmark-cli parses, and offers for each subcommand
# every option that `grinmark-cli --help` gives that subcommand, no other.
#   zsh_completion_test.sh GRINMARK_CLI COMPLETION_FUNCTION
# Exits 77 (skipped) without zsh.
set -euo pipefail
cli=$1
function=$2
command -v zsh >/dev/null || { echo "zsh is not installed: skipped"; exit 77; }
. "$(dirname "$0")/help_options.sh"

zsh -n "$function"

# The option descriptions of one subcommand: the common array and its case branch.
options_of() {
  awk -v sub_="$1" '
    /^common=\(/ { common = 1 }
    common { print; if (/^\)/) common = 0 }
    $0 ~ "^  " sub_ "\\)" { inside = 1 }
    inside { print; if (/;;/) inside = 0 }' "$function" |
    grep -oE "'(\([^)]*\))?--?[a-z][a-z-]*[=+]?\[" | sed -E "s/^'(\([^)]*\))?//; s/[=+]?\[$//" | sort -u
}

failures=0
for sub in $(help_subcommands "$cli"); do
  want=$(help_options "$cli" "$sub")
  got=$(options_of "$sub")
  if [ "$got" != "$want" ]; then
    echo "$sub: want [$(echo $want)], got [$(echo $got)]" >&2
    failures=1
  fi
done
exit $failures
