#!/usr/bin/env bash
# The time from start to the first painted frame of the desktop program on a
# Shift_JIS file, beside a plain QPlainTextEdit on the same file, on Qt's
# offscreen platform; the two run alternately, RUNS times each.
#   first_frame.sh BUILD [FILE]   FILE: default the Shift_JIS corpus joined to 500 KiB
#   PROGRAM=path               another build of the desktop program's probe in place of BUILD's
# Prints each program's times in ms (min, median, max) and the ratio of the medians.
set -euo pipefail
build="${1:?usage: first_frame.sh BUILD [FILE]}"
file="${2:-}"
runs="${RUNS:-15}"
work=$(mktemp -d "${TMPDIR:-/tmp}/grinmark-first-frame.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -z "$file" ]; then
  corpus="${GRINMARK_CORPUS_DIR:-$(sed -n 's/^GRINMARK_CORPUS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")}"
  file="$work/sjis-500k.txt"
  while [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -lt 512000 ]; do
    cat "$corpus"/sjis/*.txt >>"$file"
  done
  # Cut at a line end, so that the file stays whole characters.
  head -c 512000 "$file" | sed '$d' >"$work/cut.txt" && mv "$work/cut.txt" "$file"
fi
# Settings of their own, so that the run reads and writes none of the user's.
# The text limit raised, so that the smiled text fits the view (the default
# limit leaves half of it, 512 KiB, to the smile pass).
export XDG_CONFIG_HOME="$work/config" HOME="$work" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME/Orvalle"
printf '[Settings]\nTextLimit=4194303\n' >"$XDG_CONFIG_HOME/Orvalle/Grinmark.conf"
python3 - "$runs" "$file" "${PROGRAM:-$build/bench/shell/first_frame_probe}" "$build/bench/shell/plain_edit_probe" <<'PY'
import statistics, subprocess, sys, time
runs, path, programs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
times = {p: [] for p in programs}
for _ in range(runs):
    for program in programs:
        start = time.time_ns()
        out = subprocess.run([program, path], capture_output=True, text=True, timeout=60)
        if out.returncode != 0 or not out.stdout.strip():
            sys.exit(f"{program}: exit status {out.returncode}: {out.stderr.strip()}")
        times[program].append((int(out.stdout.split()[-1]) - start) / 1e6)
medians = {}
for program, t in times.items():
    medians[program] = statistics.median(t)
    print(f"{program.rsplit('/', 1)[-1]:20} ms: min {min(t):6.1f}  median {medians[program]:6.1f}  max {max(t):6.1f}")
grinmark, plain = programs
print(f"first frame, desktop program / plain edit (medians): {medians[grinmark] / medians[plain]:.2f}")
PY
