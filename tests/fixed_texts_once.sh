#!/usr/bin/env bash
# Keeps every fixed text in one place: a string literal of a layer's texts
# header that holds more than ASCII (a message, caption, title, filter or menu
# text, or a piece of one) is written out nowhere else in the programs' code,
# neither in another header nor in a source file; code takes it from its
# header. Comments may quote it; pieces of one or two characters ("「",
# "）。") are too small to count. The places of a text written twice are listed.
set -u
root="$1"
cd "$root" || exit 1
export LC_ALL=C.UTF-8
headers=(engine/texts.h */*_texts.h)
code=$(mktemp)
trap 'rm -f "$code"' EXIT
# Every line of the code as FILE:LINE: TEXT, without its trailing comment.
find base engine transforms document shell cli encoding filewrite -name '*.h' -o -name '*.cpp' |
  sort | xargs awk '{ line = $0; sub(/(^|[ \t])\/\/.*$/, "", line); print FILENAME ":" FNR ": " line }' \
    >"$code"
status=0
while IFS= read -r literal; do
  [ ${#literal} -ge 5 ] || continue  # the quotes and three characters or more
  places=$(grep -F -- "$literal" "$code")
  if [ "$(printf '%s\n' "$places" | wc -l)" -gt 1 ]; then
    printf 'written more than once: %s\n%s\n' "$literal" "$places" >&2
    status=1
  fi
done < <(grep -ohE '"([^"\\]|\\.)*"' "${headers[@]}" | grep -P '[^\x00-\x7F]' | sort -u)
[ $status -eq 0 ] && echo "each fixed text written once"
exit $status
