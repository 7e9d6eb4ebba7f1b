#!/usr/bin/env bash
# The whole test run: installs what it needs, builds, and runs every test layer in turn.
# Fails on the first failing layer. Each step prints its wall-clock and processor time, and a
# table of all of them closes the run, so every log shows where the time went.
set -euo pipefail
cd "$(dirname "$0")/.."

# Builds use every core this process may run on (taskset and containers included).
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

ticks=$(getconf CLK_TCK)
summary=()
# Processor time of this shell's finished children, in clock ticks (user + system).
children_ticks() {
    local stat
    read -r -a stat </proc/$$/stat
    echo $((stat[15] + stat[16]))
}
# step NAME COMMAND...: runs the command as one timed step.
step() {
    local name=$1 start cpu_start wall cpu line
    shift
    echo "== $name"
    start=$(date +%s%N)
    cpu_start=$(children_ticks)
    "$@"
    wall=$((($(date +%s%N) - start) / 1000000))
    cpu=$(($(children_ticks) - cpu_start))
    line=$(printf '%-22s %4d:%02d wall  %5d s processor' "$name" $((wall / 60000)) $((wall / 1000 % 60)) \
        $((cpu / ticks)))
    echo "-- took: $line"
    summary+=("$line")
}
print_summary() {
    echo "== time by step"
    printf '%s\n' "${summary[@]}"
}
trap print_summary EXIT

run_start=$(date +%s)
step install tests/install-deps.sh
step format bash -c "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror"
step release-build bash -c 'cmake --preset release && cmake --build --preset release'
step unit ctest --preset release

# Each further layer is a script of its own.
for layer in tests/conformance tests/sanitize tests/fuzz tests/ui tests/e2e tests/package tests/windows bench; do
    step "$layer" "$layer/run.sh"
done
total=$(($(date +%s) - run_start))
summary+=("$(printf '%-22s %4d:%02d wall' total $((total / 60)) $((total % 60)))")
echo "== all test layers passed"
