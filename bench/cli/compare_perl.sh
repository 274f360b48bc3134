#!/usr/bin/env bash
# Wall-clock time of `grinmark-cli smile` as a user runs it (standard input
# redirected from a file, standard output to a file) beside a perl one-liner
# doing the same job, at 8, 32, 64 and 128 MiB of the corpus novels, and what
# eight times the input costs (64 MiB against 8 MiB, 512 against 64).
#
# The same job: every "。" is replaced by "（笑）。" with chance 0.8, and the
# text goes in and out in its own encoding. perl decodes and encodes it (-CSD
# for UTF-8, the cp932 layer for Shift_JIS), or for Shift_JIS also works on its
# bytes as they are, and draws once per "。". The rows:
#   built-in rules    `grinmark-cli smile`, the command a user types, with its
#                     default options: the eleven built-in rules at frequency 80
#                     with the default line-end filter (more work than perl's:
#                     a draw at every character, four candidates at each "。"
#                     and "、", and CR LF made of every line end)
#   one rule          a smile-mode file of that one rule at frequency 80,
#                     without the line-end filter (perl does not touch line ends)
#   one core          the built-in rules row bound to one processor
#   Shift_JIS         the built-in rules row on the Shift_JIS novels, against
#                     the perl that decodes, and again (bytes) against the
#                     perl that works on the bytes
# The last column is the peak memory of one more run (/usr/bin/time), as a
# multiple of the input's size.
# Each figure is the range over RUNS runs (5 unless set), fastest to slowest;
# ratios take the fastest runs.
#
# usage: compare_perl.sh PATH-TO-GRINMARK-CLI   (GRINMARK_CORPUS_DIR overrides the corpus,
#                                                SIZES the sizes in MiB, RUNS the runs)
set -euo pipefail
cli="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
corpus="${GRINMARK_CORPUS_DIR:-$here/../../../shared/corpus}"
sizes="${SIZES:-8 32 64 128}"
runs="${RUNS:-5}"
command -v perl >/dev/null || { echo "perl is not installed" >&2; exit 1; }
ls "$corpus"/utf8/*.utf8.txt >/dev/null 2>&1 || { echo "no UTF-8 corpus in $corpus" >&2; exit 1; }
ls "$corpus"/sjis/*.txt >/dev/null 2>&1 || { echo "no Shift_JIS corpus in $corpus" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'r 。 （笑）。\n' >"$work/one.sml"

. "$here/make_text.sh"

# seconds IN CMD...: the times of RUNS runs of CMD with standard input from IN
# and standard output to a file, fastest first, one a line. A run that fails
# stops the script.
seconds() {
  local in="$1" t0 t1
  shift
  for _ in $(seq "$runs"); do
    t0=$(date +%s.%N)
    if ! "$@" <"$in" >"$work/out.txt"; then
      echo "failed: $* < $in" >&2
      exit 1
    fi
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'
  done | sort -n
}

fastest() { head -n 1 <<<"$1"; }
range() { echo "$(head -n 1 <<<"$1")-$(tail -n 1 <<<"$1")"; }
mbps() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.0f", n / 1e6 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

perl_utf8() {
  perl -CSD -Mutf8 -pe 'BEGIN { srand(1) } s/。/rand() < 0.8 ? "（笑）。" : "。"/ge'
}
perl_sjis_bytes() {
  perl -pe 'BEGIN { srand(1) } s/\x81\x42/rand() < 0.8 ? "\x81\x69\x8f\xce\x81\x6a\x81\x42" : "\x81\x42"/ge'
}
perl_sjis() {
  perl -Mutf8 -pe 'BEGIN { binmode STDIN, ":encoding(cp932)"; binmode STDOUT, ":encoding(cp932)";
                           srand(1) } s/。/rand() < 0.8 ? "（笑）。" : "。"/ge'
}

builtin() { "$cli" smile; }
one_rule() { "$cli" smile --frequency 80 --no-return-code --mode "$work/one.sml"; }
one_core() { taskset -c 0 "$cli" smile; }

# memory IN BYTES CMD...: the peak memory of one run of CMD as a multiple of
# BYTES, or nothing without /usr/bin/time.
memory() {
  local in="$1" bytes="$2" kib
  shift 2
  [ -x /usr/bin/time ] || return 0
  kib=$( { /usr/bin/time -f %M "$@" <"$in" >"$work/out.txt"; } 2>&1 >/dev/null | tail -n 1)
  awk -v k="$kib" -v b="$bytes" 'BEGIN { printf "%.2fx", k * 1024 / b }'
}

declare -A best
printf '%-8s %-26s %16s %12s %9s %8s\n' size program seconds MB/s vs-perl memory
for mib in $sizes; do
  utf8="$work/text-$mib.utf8.txt"
  sjis="$work/text-$mib.sjis.txt"
  make_text $((mib * 1024 * 1024)) "$utf8" "$corpus"/utf8/*.utf8.txt
  make_text $((mib * 1024 * 1024)) "$sjis" "$corpus"/sjis/*.txt
  ubytes=$(stat -c %s "$utf8")
  sbytes=$(stat -c %s "$sjis")
  declare -A t=()
  t[builtin]=$(seconds "$utf8" builtin)
  t[one_rule]=$(seconds "$utf8" one_rule)
  command -v taskset >/dev/null && t[one_core]=$(seconds "$utf8" one_core)
  t[perl_utf8]=$(seconds "$utf8" perl_utf8)
  t[sjis]=$(seconds "$sjis" builtin)
  t[perl_sjis]=$(seconds "$sjis" perl_sjis)
  t[perl_sjis_bytes]=$(seconds "$sjis" perl_sjis_bytes)
  row() {  # KEY LABEL BYTES PERL-KEY [MEMORY]
    local s
    s=$(fastest "${t[$1]}")
    best[$1,$mib]=$s
    printf '%-8s %-26s %16s %12s %9s %8s\n' "$mib MiB" "$2" "$(range "${t[$1]}")" "$(mbps "$3" "$s")" \
      "$([ -n "$4" ] && echo "$(ratio "$(fastest "${t[$4]}")" "$s")x")" "${5:-}"
  }
  row builtin "grinmark-cli built-in rules" "$ubytes" perl_utf8 "$(memory "$utf8" "$ubytes" "$cli" smile)"
  row one_rule "grinmark-cli one rule" "$ubytes" perl_utf8
  [ -n "${t[one_core]:-}" ] && row one_core "grinmark-cli one core" "$ubytes" perl_utf8
  row perl_utf8 "perl (UTF-8)" "$ubytes" ""
  row sjis "grinmark-cli Shift_JIS" "$sbytes" perl_sjis "$(memory "$sjis" "$sbytes" "$cli" smile)"
  row sjis "grinmark-cli SJIS/bytes" "$sbytes" perl_sjis_bytes
  row perl_sjis "perl (Shift_JIS)" "$sbytes" ""
  row perl_sjis_bytes "perl (Shift_JIS, bytes)" "$sbytes" ""
done

# What eight times the input costs, for each row timed at both sizes of each
# pair of sizes eight times apart (8 and 64 MiB, 64 and 512 MiB).
for small in $sizes; do
  large=$((small * 8))
  [ -n "${best[builtin,$small]:-}" ] && [ -n "${best[builtin,$large]:-}" ] || continue
  printf 'cost of 8x the input (%s MiB against %s MiB, fastest runs):' "$large" "$small"
  for key in builtin one_rule one_core perl_utf8 sjis perl_sjis perl_sjis_bytes; do
    [ -n "${best[$key,$small]:-}" ] && [ -n "${best[$key,$large]:-}" ] &&
      printf ' %s %sx' "$key" "$(ratio "${best[$key,$large]}" "${best[$key,$small]}")"
  done
  printf '\n'
done
