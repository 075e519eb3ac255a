#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs each for
# FUZZ_SECONDS seconds (60 by default), all at once. Each target starts from a corpus
# seeded with the files of examples/ and tests/data/ and the hand-made inputs of
# fuzz/seeds/NAME/, and keeps what it learns in BUILD/corpus/NAME for the next run.
# Anything found lands in BUILD/findings/ and makes the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}
[[ $build = /* ]] || build="$root/$build" # the targets move into a scratch folder of their own
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKELVA_FUZZ=ON -DBUILD_TESTING=OFF \
  -DKELVA_BENCH=OFF >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_targets

# The targets and their libFuzzer options, as fuzz/CMakeLists.txt lists them.
targets=()
declare -A options
while read -r name opts; do
  targets+=("$name")
  options[$name]=$opts
done <"$build/fuzz_targets.txt"

# The targets rewrite their files for every input: a memory file system keeps the disk
# out of it (and their syncs cost nothing there).
if [[ -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

seed_files=()
for folder in examples tests/data; do
  [[ -d $folder ]] || continue
  while IFS= read -r -d '' file; do seed_files+=("$file"); done \
    < <(find "$folder" -type f -size -64k -print0)
done

mkdir -p "$build/findings" "$build/logs"
pids=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  for file in "${seed_files[@]}"; do cp -n "$file" "$corpus/${file//\//_}"; done
  [[ -d fuzz/seeds/$t ]] && cp -n fuzz/seeds/"$t"/* "$corpus/"
  read -r -a own_options <<<"${options[$t]}"
  "$build/bin/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    "${own_options[@]}" -artifact_prefix="$build/findings/$t-" "$corpus" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-14s %12s %10s  %s\n' target executions per-second result
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result=clean; else result="FOUND (see $build/logs/$t.log)"; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -1)
  runs=${runs:-0}
  printf '%-14s %12s %10s  %s\n' "$t" "$runs" "$((runs / (seconds > 0 ? seconds : 1)))" "$result"
done
if [[ $failed -ne 0 ]]; then
  echo "fuzz: findings in $build/findings/:" >&2
  ls -1 "$build/findings" >&2
  exit 1
fi
