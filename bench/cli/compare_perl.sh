#!/usr/bin/env bash
# Throughput of `grinmark-cli smile` on a large UTF-8 text beside a perl
# one-liner doing the same job, at two sizes (about 8 and 32 MiB) to show that the
# cost is linear in the size.
#
# The same job: every "。" is replaced by "（笑）。" with chance 0.8, and the
# text goes in and out as UTF-8. grinmark-cli runs with a smile-mode file of
# that one rule at frequency 80, without the line-end filter (perl does not
# touch line ends); perl decodes and encodes UTF-8 (-CSD) and draws once per
# "。". A second grinmark-cli row uses the eleven built-in rules (more work: a
# draw at every character and four candidates at each "。" and "、").
#
# usage: compare_perl.sh PATH-TO-GRINMARK-CLI   (GRINMARK_CORPUS_DIR overrides the corpus)
set -euo pipefail
cli="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
corpus="${GRINMARK_CORPUS_DIR:-$here/../../../shared/corpus}"
command -v perl >/dev/null || { echo "perl is not installed" >&2; exit 1; }
ls "$corpus"/utf8/*.utf8.txt >/dev/null 2>&1 || { echo "no UTF-8 corpus in $corpus" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'r 。 （笑）。\n' >"$work/one.sml"

# make_text BYTES FILE: whole copies of the corpus UTF-8 prose, at least BYTES bytes.
make_text() {
  local want="$1" out="$2"
  : >"$out"
  while [ "$(stat -c %s "$out")" -lt "$want" ]; do cat "$corpus"/utf8/*.utf8.txt >>"$out"; done
}

# best_seconds CMD...: the fastest of three runs, in seconds.
best_seconds() {
  local best="" t0 t1 s
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v s="$s" -v b="$best" 'BEGIN { exit !(s < b) }'; then best="$s"; fi
  done
  echo "$best"
}

mbps() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", n / 1e6 / s }'; }

run_perl() {
  perl -CSD -Mutf8 -pe 'BEGIN { srand(1) } s/。/rand() < 0.8 ? "（笑）。" : "。"/ge' "$1"
}

printf '%-10s %-34s %10s %10s\n' size program seconds MB/s
for mib in 8 32; do
  text="$work/text-$mib.txt"
  make_text $((mib * 1024 * 1024)) "$text"
  bytes=$(stat -c %s "$text")
  limit=$((bytes * 2))
  one=$(best_seconds "$cli" smile --seed 1 --frequency 80 --no-return-code --limit "$limit" \
        --mode "$work/one.sml" -o /dev/null "$text")
  builtin=$(best_seconds "$cli" smile --seed 1 --frequency 80 --no-return-code --limit "$limit" \
            -o /dev/null "$text")
  perl_s=$(best_seconds run_perl "$text")
  printf '%-10s %-34s %10s %10s\n' "$mib MiB" "grinmark-cli (one rule)" "$one" "$(mbps "$bytes" "$one")"
  printf '%-10s %-34s %10s %10s\n' "$mib MiB" "grinmark-cli (built-in rules)" "$builtin" "$(mbps "$bytes" "$builtin")"
  printf '%-10s %-34s %10s %10s\n' "$mib MiB" "perl one-liner" "$perl_s" "$(mbps "$bytes" "$perl_s")"
  printf '%-10s ratio to perl: one rule %sx, built-in rules %sx\n' "$mib MiB" \
    "$(awk -v p="$perl_s" -v c="$one" 'BEGIN { printf "%.1f", p / c }')" \
    "$(awk -v p="$perl_s" -v c="$builtin" 'BEGIN { printf "%.1f", p / c }')"
done
