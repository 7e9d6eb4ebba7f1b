#!/usr/bin/env bash
# The whole test run: installs what it needs, builds, and runs every test layer.
# Fails on the first failing layer. Each step prints its wall-clock and processor time, and a
# table of all of them closes the run, so every log shows where the time went.
set -euo pipefail
cd "$(dirname "$0")/.."

# Builds use every core this process may run on (taskset and containers included).
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

ticks=$(getconf CLK_TCK)
summary=$(mktemp)
run_start=$(date +%s)
print_summary() {
    local total=$(($(date +%s) - run_start))
    echo "== time by step (processor: of the processes each step waited for, so daemons such as"
    echo "   wineserver and Xvfb are not counted)"
    cat "$summary"
    printf '%-26s %4d:%02d wall\n' total $((total / 60)) $((total % 60))
    rm -f "$summary"
}
trap print_summary EXIT

# step NAME COMMAND...: runs the command as one timed step, in a subshell of its own so that
# its processor time is that of its own processes.
step() {
    local name=$1
    shift
    echo "== $name"
    (
        start=$(date +%s%N)
        "$@"
        read -r -a stat </proc/$BASHPID/stat
        wall=$((($(date +%s%N) - start) / 1000000))
        line=$(printf '%-26s %4d:%02d wall  %5d s processor' "$name" $((wall / 60000)) \
            $((wall / 1000 % 60)) $(((stat[15] + stat[16]) / ticks)))
        echo "-- took: $line"
        echo "$line" >>"$summary"
    )
}

step install tests/install-deps.sh
step format bash -c "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror"
step release-build bash -c 'cmake --preset release && cmake --build --preset release'
step unit ctest --preset release -j "$(nproc)"
step tests/conformance tests/conformance/run.sh
# The Wine tests stay alone: beside a build (even one at idle priority) a hand-off arrives late
# often enough that the test sends it twice.
step windows-build tests/windows/run.sh build
step tests/windows tests/windows/run.sh test
# Each further layer is a script of its own.
for layer in tests/sanitize tests/fuzz tests/ui tests/e2e tests/package bench; do
    step "$layer" "$layer/run.sh"
done
echo "== all test layers passed"
