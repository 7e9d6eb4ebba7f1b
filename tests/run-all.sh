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
beside_log=$(mktemp)
beside_pid=
run_start=$(date +%s)
print_summary() {
    local total=$(($(date +%s) - run_start))
    # A failure elsewhere still waits for a step running beside, and shows what it said.
    [ -z "$beside_pid" ] || join_beside || true
    echo "== time by step (processor: of the processes each step waited for, so daemons such as"
    echo "   wineserver and Xvfb are not counted)"
    cat "$summary"
    printf '%-26s %4d:%02d wall\n' total $((total / 60)) $((total % 60))
    rm -f "$summary" "$beside_log"
}
trap print_summary EXIT

# step NAME COMMAND...: runs the command as one timed step, in a subshell of its own so that
# its processor time is that of its own processes even while another step runs beside it.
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

# A step that mostly waits (the Wine tests use about a third of a core) runs beside a build; its
# output is held in a file and shown whole when it ends. The build beside it runs only on what
# that step leaves idle (`idle`), so the step still gets a core the moment it wants one.
beside() {  # beside NAME COMMAND...
    local name=$1
    shift
    echo "== $name: runs beside the next steps, its output follows when it ends"
    step "$name (beside)" "$@" >"$beside_log" 2>&1 &
    beside_pid=$!
}
idle() { nice -n 19 chrt --idle 0 "$@"; }
join_beside() {
    local status=0
    wait "$beside_pid" || status=$?
    beside_pid=
    cat "$beside_log"
    return "$status"
}

step install tests/install-deps.sh
step format bash -c "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror"
step release-build bash -c 'cmake --preset release && cmake --build --preset release'
step unit ctest --preset release -j "$(nproc)"
step tests/conformance tests/conformance/run.sh
step windows-build tests/windows/run.sh build
beside tests/windows tests/windows/run.sh test
cmake --preset asan >/dev/null
step sanitize-build idle cmake --build --preset asan
join_beside
# Each further layer is a script of its own.
for layer in tests/sanitize tests/fuzz tests/ui tests/e2e tests/package bench; do
    step "$layer" "$layer/run.sh"
done
echo "== all test layers passed"
