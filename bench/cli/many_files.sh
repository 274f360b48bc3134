#!/usr/bin/env bash
# Wall-clock time of grinmark-cli over many files in one run:
#   small files   FILES files of about 10 KB (lines of the corpus novels), one
#                 run `smile -d OUT FILE...` against a shell loop of one run per
#                 file, each writing the same files
#   big files     BIG files of BIG_MIB MiB, `--jobs` at the processors against
#                 `--jobs 1`
# Each figure is the range over RUNS runs (3 unless set), fastest to slowest;
# ratios take the fastest runs. The outputs of the rows are compared byte for
# byte first. Every result is written safely, flushed to its disk: with the
# results in a folder on a RAM disk (OUT=/dev/shm/...) the disk drops out of
# the figures.
#
# usage: many_files.sh PATH-TO-GRINMARK-CLI   (GRINMARK_CORPUS_DIR overrides the corpus;
#                                              FILES, BIG, BIG_MIB and RUNS the sizes:
#                                              1000, 16, 32 and 3 unless set; OUT the
#                                              folder of the results, a new temporary one
#                                              unless set)
set -euo pipefail
cli="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
corpus="${GRINMARK_CORPUS_DIR:-$here/../../../shared/corpus}"
files="${FILES:-1000}"
big="${BIG:-16}"
big_mib="${BIG_MIB:-32}"
runs="${RUNS:-3}"
ls "$corpus"/utf8/*.utf8.txt >/dev/null 2>&1 || { echo "no UTF-8 corpus in $corpus" >&2; exit 1; }

work="$(mktemp -d)"
out="$(mktemp -d "${OUT:-${TMPDIR:-/tmp}}/grinmark-many-files.XXXXXX")"
trap 'rm -rf "$work" "$out"' EXIT

. "$here/make_text.sh"

# seconds CMD...: the times of RUNS runs of CMD, fastest first, one a line.
seconds() {
  local t0 t1
  for _ in $(seq "$runs"); do
    t0=$(date +%s.%N)
    "$@" || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'
  done | sort -n
}

range() { printf '%s-%s s' "$(head -n 1 <<<"$1")" "$(tail -n 1 <<<"$1")"; }
ratio() { awk -v a="$(head -n 1 <<<"$1")" -v b="$(head -n 1 <<<"$2")" 'BEGIN { printf "%.1fx", a / b }'; }

# compare WHAT NAME_A RUN_A NAME_B RUN_B OUT_A OUT_B: runs both once and
# compares what they wrote, then times both and prints the line of WHAT.
compare() {
  "$3" && "$5"
  diff -r "$6" "$7" >/dev/null || { echo "$1: the runs differ" >&2; exit 1; }
  local a b
  a=$(seconds "$3")
  b=$(seconds "$5")
  echo "$1: $2 $(range "$a"), $4 $(range "$b"), $(ratio "$b" "$a") faster with $2"
}

# The small files: lines of the novels, cut into pieces of at most 10 KB.
mkdir "$work/small" "$out/small-one" "$out/small-loop"
make_text $((files * 10240 + 1048576)) "$work/novels.txt" "$corpus"/utf8/*.utf8.txt
split -C 10240 -d -a 5 --additional-suffix=.txt "$work/novels.txt" "$work/small/part-"
ls "$work/small" | sort | tail -n +$((files + 1)) | sed "s|^|$work/small/|" | xargs -r rm -f
one_run() { "$cli" smile --seed 1 -q -d "$out/small-one" "$work"/small/*.txt; }
# The loop gives each file the seed that the one run gives it.
loop() {
  local f
  for f in "$work"/small/*.txt; do
    "$cli" smile --seed 1 -d "$out/small-loop" "$f"
  done
}
compare "$files files of 10 KB" "one run" one_run "shell loop" loop "$out/small-one" "$out/small-loop"

# The big files: copies of one text.
rm -rf "$out/small-one" "$out/small-loop"
mkdir "$work/big" "$out/big-n" "$out/big-1"
make_text $((big_mib << 20)) "$work/big.txt" "$corpus"/utf8/*.utf8.txt
for k in $(seq "$big"); do cp "$work/big.txt" "$work/big/big-$k.txt"; done
rm "$work/novels.txt" "$work/big.txt"
processors=$(nproc)
jobs_n() { "$cli" smile --seed 1 -q --jobs "$processors" -d "$out/big-n" "$work"/big/*.txt; }
jobs_1() { "$cli" smile --seed 1 -q --jobs 1 -d "$out/big-1" "$work"/big/*.txt; }
compare "$big files of $big_mib MiB" "--jobs $processors" jobs_n "--jobs 1" jobs_1 \
  "$out/big-n" "$out/big-1"
