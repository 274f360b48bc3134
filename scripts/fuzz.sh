#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzing with clang and libFuzzer, in a build folder of its own.
#   fuzz.sh run BUILD SECONDS [WORKERS]   build, then fuzz every target for SECONDS on a
#                                         copy of its corpus; the grown copies are kept in
#                                         BUILD/grown/NAME; exit 1 on any crash
#   fuzz.sh merge BUILD                   merge the grown copies into the saved corpora,
#                                         minimised (the only step that changes them)
#   fuzz.sh coverage BUILD [grown]        line coverage of each target's replay over its
#                                         saved corpus (or over saved and grown inputs)
# A target is fuzz/FOLDER/CMakeLists.txt's grinmark_fuzz_target(NAME ...); its saved
# inputs are fuzz/FOLDER/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

command=${1:?usage: fuzz.sh run|merge|coverage BUILD ...}
build=${2:?build folder}
cxx=${CLANGXX:-$(command -v clang++ || command -v clang++-14 || true)}
llvm_suffix=""
[ -x "$(command -v llvm-profdata || true)" ] || llvm_suffix="-14"

# "FOLDER NAME" for every target.
targets() {
  for list in fuzz/*/CMakeLists.txt; do
    local folder
    folder=$(basename "$(dirname "$list")")
    sed -n 's/^grinmark_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' "$list" | while read -r name; do
      echo "$folder $name"
    done
  done
}

configure() {  # configure BUILD EXTRA-CMAKE-ARGS...
  local dir=$1
  shift
  if [ -z "$cxx" ]; then
    echo "fuzz.sh: clang++ not found" >&2
    exit 1
  fi
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGRINMARK_BUILD_GUI=OFF "$@" >/dev/null
}

# "RUNS EDGES" over the logs of a run's workers (fuzz-N.log): the runs added up,
# the most edges one worker covered.
summary() {
  local runs=0 edges=0 log last
  for log in "$1"/fuzz-*.log; do
    [ -f "$log" ] || continue
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    [ -n "$last" ] || continue
    runs=$((runs + $(sed 's/^#\([0-9]*\).*/\1/' <<<"$last")))
    local cov
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    [ "${cov:-0}" -gt "$edges" ] && edges=$cov
  done
  echo "$runs $edges"
}

run() {
  local seconds=${1:?seconds}
  local workers=${2:-4}
  configure "$build" -DGRINMARK_LIBFUZZER=ON
  local names=()
  while read -r _ name; do names+=("$name"); done < <(targets)
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${names[@]}"

  local failed=0 root
  root=$(cd "$build" && pwd)
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/grinmark-fuzz.XXXXXX")
  trap 'rm -rf "${scratch:-}"' EXIT
  mkdir -p "$build/grown"
  while read -r folder name; do
    local work="$scratch/$name"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp -r "fuzz/$folder/corpus/." "$work/corpus/" 2>/dev/null || true
    local status=0
    (cd "$work" && "$root/fuzz/$folder/$name" -jobs="$workers" -workers="$workers" \
      -timeout=5 -max_total_time="$seconds" -artifact_prefix="$work/artifacts/" corpus \
      >run.log 2>&1) || status=$?
    local runs edges
    read -r runs edges < <(summary "$work")
    printf '%-20s %12s runs  %6s edges  %6s inputs\n' "$name" "$runs" "$edges" \
      "$(find "$work/corpus" -type f | wc -l)"
    local crashes
    crashes=$(find "$work/artifacts" -type f | sort)
    if [ -n "$crashes" ] || [ "$status" -ne 0 ]; then
      failed=1
      mkdir -p "$build/crashes"
      for file in $crashes; do
        cp "$file" "$build/crashes/$name-$(basename "$file")"
        echo "  CRASH: $build/crashes/$name-$(basename "$file")"
      done
      [ -n "$crashes" ] || echo "  FAILED with status $status; its log:"
      cat "$work"/fuzz-*.log | sed -n '/ERROR: \|runtime error\|SUMMARY: /p' | head -n 20 |
        sed 's/^/  /'
    fi
    rm -rf "$build/grown/$name"
    mv "$work/corpus" "$build/grown/$name"
  done < <(targets)
  return $failed
}

merge() {
  [ -d "$build/grown" ] || {
    echo "fuzz.sh: nothing to merge: run make fuzz first" >&2
    exit 1
  }
  while read -r folder name; do
    local grown="$build/grown/$name" saved="fuzz/$folder/corpus"
    [ -d "$grown" ] || continue
    local merged
    merged=$(mktemp -d "${TMPDIR:-/tmp}/grinmark-merge.XXXXXX")
    mkdir -p "$saved"
    "$build/fuzz/$folder/$name" -merge=1 "$merged" "$saved" "$grown" >"$merged.log" 2>&1 || {
      cat "$merged.log" >&2
      exit 1
    }
    find "$saved" -type f -delete
    cp "$merged"/* "$saved"/ 2>/dev/null || true
    rm -rf "$merged" "$merged.log"
    printf '%-20s %5d inputs, %8d bytes\n' "$name" "$(find "$saved" -type f | wc -l)" \
      "$(cat "$saved"/* | wc -c)"
  done < <(targets)
}

# The sources of the library that the target of a folder is about.
library_of() {
  case "$1" in
    loader) echo engine/mode_file_loader.cpp ;;
    conversion) echo encoding ;;
    *) echo "$1" ;;
  esac
}

coverage() {
  local with_grown=${1:-}
  local cov_build="$build-coverage"
  configure "$cov_build" -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping"
  local names=()
  while read -r _ name; do names+=("${name}_replay"); done < <(targets)
  cmake --build "$cov_build" -j "${JOBS:-$(nproc)}" --target "${names[@]}"
  while read -r folder name; do
    local inputs=("fuzz/$folder/corpus")
    [ "$with_grown" = grown ] && [ -d "$build/grown/$name" ] && inputs+=("$build/grown/$name")
    local raw="$cov_build/$name.profraw" data="$cov_build/$name.profdata"
    LLVM_PROFILE_FILE="$raw" "$cov_build/fuzz/$folder/${name}_replay" "${inputs[@]}" >/dev/null
    "llvm-profdata$llvm_suffix" merge -sparse "$raw" -o "$data"
    echo "== $name: $(library_of "$folder")"
    "llvm-cov$llvm_suffix" report "$cov_build/fuzz/$folder/${name}_replay" -instr-profile="$data" \
      "$(library_of "$folder")"
  done < <(targets)
}

case "$command" in
  run) run "${3:?seconds}" "${4:-4}" ;;
  merge) merge ;;
  coverage) coverage "${3:-}" ;;
  *)
    echo "fuzz.sh: unknown command $command" >&2
    exit 64
    ;;
esac
