#!/usr/bin/env bash
# The software-centre metadata passes `appstreamcli validate --pedantic` with
# nothing reported. The one exception is AppStream before 1.0, which does not
# know the <developer> tag yet and says so as an information; its
# <developer_name> beside it serves those versions.
#   metainfo_test.sh METAINFO
# Exits 77 (skipped) without appstreamcli.
set -uo pipefail
metainfo=$1
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed: skipped"; exit 77; }
output=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1)
status=$?
printf '%s\n' "$output"
[ "$status" -eq 0 ] || exit 1
reported=$(grep -E '^[EWIP]: ' <<<"$output" | grep -vE '^I: [^ ]+ unknown-tag developer$')
[ -z "$reported" ] || { echo "reported: $reported" >&2; exit 1; }
