#!/usr/bin/env bash
# The software-centre metadata passes `appstreamcli validate --pedantic` with
# nothing reported. The one exception is AppStream before 1.0, which does not
# know the <developer> tag yet and says so as an information; its
# <developer_name> beside it serves those versions. Given the source folder,
# each screenshot the metadata names in the repository is a file there of the
# width and height the metadata gives.
#   metainfo_test.sh METAINFO [SOURCE_DIR]
# Exits 77 (skipped) without appstreamcli.
set -uo pipefail
metainfo=$1
source_dir=${2:-}
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed: skipped"; exit 77; }
output=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1)
status=$?
printf '%s\n' "$output"
[ "$status" -eq 0 ] || exit 1
reported=$(grep -E '^[EWIP]: ' <<<"$output" | grep -vE '^I: [^ ]+ unknown-tag developer$')
[ -z "$reported" ] || { echo "reported: $reported" >&2; exit 1; }

[ -n "$source_dir" ] || exit 0
failures=0
while read -r width height path; do
  png=$source_dir/$path
  [ -f "$png" ] || { echo "the screenshot $path is not in the source" >&2; failures=1; continue; }
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  got=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print ($3 * 256 + $4) " " ($7 * 256 + $8) }')
  [ "$got" = "$width $height" ] ||
    { echo "the screenshot $path is $got, the metadata says $width $height" >&2; failures=1; }
done < <(sed -nE 's|.*<image type="source" width="([0-9]+)" height="([0-9]+)">https://raw.githubusercontent.com/[^/]+/[^/]+/[^/]+/([^<]+)</image>.*|\1 \2 \3|p' "$metainfo")
exit $failures
