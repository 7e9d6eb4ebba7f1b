#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz) and runs each for a bounded time on a seed corpus
# made from the example files. Any crash, leak or sanitizer report fails the layer.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${QUILLORY_FUZZ_SECONDS:-35}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tests/fuzz/make_seeds.py node_modules/commonmark-spec/spec.txt "$work/seeds"

run_target() {
    local target=$1 seeds=$2
    local exe="build/fuzz/tests/fuzz/$target"
    [ -x "$exe" ] || { echo "$target was not built" >&2; exit 1; }
    mkdir -p "$work/corpus-$target" "$work/artifacts-$target"
    echo "-- $target: ${seconds} s"
    # -timeout: one input taking longer than this is a hang, reported like a crash.
    if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts-$target/" \
        "$work/corpus-$target" "$seeds" >"$work/$target.log" 2>&1; then
        tail -n 60 "$work/$target.log"
        echo "$target found a failure" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
}

# Every target the CMake file declares runs, on the seeds named after it (fuzz_X: seeds/X).
mapfile -t targets < <(grep -o 'quillory_add_fuzzer(fuzz_[a-z_]*' tests/fuzz/CMakeLists.txt | cut -d'(' -f2)
for target in "${targets[@]}"; do
    run_target "$target" "$work/seeds/${target#fuzz_}"
done
echo "fuzz targets ran clean"
