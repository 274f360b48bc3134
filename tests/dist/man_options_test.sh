#!/usr/bin/env bash
# Every subcommand and option that `grinmark-cli --help` lists appears in the
# manual page grinmark-cli(1), and so does every exit code it names.
#   man_options_test.sh GRINMARK_CLI PAGE
set -euo pipefail
cli=$1
page=$2
. "$(dirname "$0")/help_options.sh"

# The page as text: roff's escaped minus signs as plain ones, font changes out.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(dq/"/g' "$page")
has_word() { grep -qE -- "(^|[^[:alnum:]-])$1([^[:alnum:]-]|\$)" <<<"$text"; }

missing=0
options=$(help_options "$cli")
subcommands=$(help_subcommands "$cli")
[ -n "$options" ] && [ -n "$subcommands" ] || { echo "nothing read from $cli --help" >&2; exit 1; }
for word in $options $subcommands; do
  has_word "$word" || { echo "grinmark-cli(1) does not mention $word" >&2; missing=1; }
done
codes=$("$cli" --help | sed -n '/^Exit codes:/,$p' | grep -oE '(^|[ ,])[0-9]+ [a-z]' | grep -oE '[0-9]+')
[ -n "$codes" ] || { echo "no exit codes read from $cli --help" >&2; exit 1; }
exit_status=$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH [^"]*$/p' "$page")
for code in $codes; do
  grep -qx "\.B $code" <<<"$exit_status" ||
    { echo "grinmark-cli(1) EXIT STATUS lacks $code" >&2; missing=1; }
done
exit $missing
