#!/usr/bin/env bash
# The AppStream metadata of an installed tree (a staged installation or an
# unpacked package): the tree validates, the metadata passes validate
# --pedantic with nothing reported (metainfo_test.sh), and appstreamcli
# compose makes its catalogue entry and a 128x128 icon with nothing reported.
# The one exception is what AppStream before 1.0 says of the <developer> tag,
# which it does not know yet.
#   appstream_tree_test.sh ROOT
# Exits 77 (skipped) without appstreamcli; skips compose without its add-on
# (package appstream-compose).
set -uo pipefail
root=$1
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed: skipped"; exit 77; }
failures=0
fail() { echo "$*" >&2; failures=1; }

appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree failed"
for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
  bash "$(dirname "$0")/metainfo_test.sh" "$metainfo" || fail "$metainfo is not clean"
done

if ! appstreamcli compose --help >/dev/null 2>&1; then
  echo "appstreamcli compose is not installed: compose skipped"
  exit $failures
fi
composed=$(mktemp -d)
trap 'rm -rf "$composed"' EXIT
report=$(appstreamcli compose --no-net --print-report=full --result-root="$composed" \
  --origin=grinmark "$root" 2>&1)
status=$?
printf '%s\n' "$report"
# The hints, each a line "X: tag" and the lines below it; only the one on <developer> may pass.
if [ "$status" -ne 0 ]; then
  fail "appstreamcli compose failed"
elif sed 's/\x1b\[[0-9;]*m//g' <<<"$report" |
    awk '/^ *[EWIP]: / { hint = $0; next }
         hint ~ /I: asv-unknown-tag$/ && /^ *`:[0-9]+` - developer$/ { hint = ""; next }
         hint != "" { found = 1 } END { exit !(found || hint != "") }'; then
  fail "appstreamcli compose reported a hint"
fi
[ -n "$(find "$composed" -name '*.png' -path '*/128x128/*')" ] ||
  fail "appstreamcli compose made no 128x128 icon"
exit $failures
