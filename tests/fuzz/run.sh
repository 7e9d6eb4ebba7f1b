#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz) and runs each for a bounded time on a seed corpus
# made from the example files, as many at once as there are cores. Any crash, leak or sanitizer
# report fails the layer.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${QUILLORY_FUZZ_SECONDS:-35}"

# Every target the CMake file declares runs, on the seeds named after it (fuzz_X: seeds/X).
mapfile -t targets < <(grep -o 'quillory_add_fuzzer(fuzz_[a-z_]*' tests/fuzz/CMakeLists.txt | cut -d'(' -f2)

cmake --preset fuzz >/dev/null
# Only the fuzz targets: the rest of the configuration is built and tested elsewhere.
cmake --build --preset fuzz --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tests/fuzz/make_seeds.py node_modules/commonmark-spec/spec.txt "$work/seeds"

# Runs one target, its output in its own log; the status says whether it ran clean.
run_target() {
    local target=$1 seeds=$2
    local exe="build/fuzz/tests/fuzz/$target"
    [ -x "$exe" ] || { echo "$target was not built" >"$work/$target.log"; return 1; }
    mkdir -p "$work/corpus-$target" "$work/artifacts-$target"
    # -timeout: one input taking longer than this is a hang, reported like a crash.
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts-$target/" \
        "$work/corpus-$target" "$seeds" >"$work/$target.log" 2>&1
}

# Each target is single-threaded: one per core, the next started as one ends.
declare -A pid_target=()
status=0
report() {  # report PID STATUS
    local target=${pid_target[$1]}
    echo "-- $target: ${seconds} s"
    if [ "$2" -ne 0 ]; then
        tail -n 60 "$work/$target.log"
        echo "$target found a failure" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
    fi
    unset "pid_target[$1]"
}
wait_one() {
    local pid rc=0
    wait -n -p pid "${!pid_target[@]}" || rc=$?
    report "$pid" "$rc"
}
for target in "${targets[@]}"; do
    [ ${#pid_target[@]} -lt "$(nproc)" ] || wait_one
    run_target "$target" "$work/seeds/${target#fuzz_}" &
    pid_target[$!]=$target
done
while [ ${#pid_target[@]} -gt 0 ]; do wait_one; done
[ "$status" -eq 0 ] || exit 1
echo "fuzz targets ran clean"
