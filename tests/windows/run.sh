#!/usr/bin/env bash
# The Windows layer: cross-builds the `windows` preset and runs, under Wine in a private prefix,
# the shared unit suites and the Windows-only tests.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "-- cross build"
cmake --preset windows >/dev/null
cmake --build --preset windows

echo "-- wine prefix"
start=$(date +%s%N)
wineboot -i >/dev/null 2>&1
wineserver -w
echo "wineboot -i took $(( ($(date +%s%N) - start) / 1000000 )) ms"

echo "-- shared unit suites under wine"
mapfile -t suites < <(find build/windows/tests/unit -name '*_test*.exe' | sort)
if [ ${#suites[@]} -eq 0 ]; then
    echo "no unit suites were built" >&2
    exit 1
fi
for exe in "${suites[@]}"; do
    echo "$exe"
    timeout 300 wine "$exe" --gtest_brief=1
done

echo "-- single instance and hand-off"
tests/windows/handoff.sh

echo "-- Open With registration"
tests/windows/register.sh

# A 1920x1040 virtual screen: the placement test expects that work area.
screen=(xvfb-run -a -s "-screen 0 1920x1040x24")

echo "-- Windows-only suite"
timeout 300 "${screen[@]}" wine build/windows/tests/windows/windows_host_tests.exe --gtest_brief=1

echo "-- start-up without the browser runtime"
tests/windows/startup.sh "${screen[@]}"

echo "-- start-up with the stand-in browser runtime"
"${screen[@]}" tests/windows/with_runtime.sh
