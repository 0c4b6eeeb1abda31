#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build/fuzz and runs each for
# a short, bounded time over the corpus kept in tests/fuzz-corpus/. New
# inputs the fuzzer finds go to a scratch directory, so the kept corpus only
# changes when a developer copies something in on purpose.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
SECONDS_EACH="${WF_FUZZ_SECONDS:-5}"

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >&2
fi
cmake --build "$BUILD" --parallel "$(nproc)" >&2

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
pids=()
names=()
for corpus in "$ROOT"/tests/fuzz-corpus/*/; do
  name="$(basename "$corpus")"
  mkdir -p "$scratch/$name"
  "$BUILD/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -print_final_stats=0 \
    -artifact_prefix="$scratch/$name-" "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -E '^Done' "$scratch/${names[$i]}.log" | tail -1)" >&2
  else
    echo "fuzz ${names[$i]}: FAILED" >&2
    tail -40 "$scratch/${names[$i]}.log" >&2
    failed=1
  fi
done
exit $failed
