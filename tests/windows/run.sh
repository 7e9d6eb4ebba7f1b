#!/usr/bin/env bash
# The Windows layer: cross-builds the `windows` preset and runs, under Wine in a private prefix,
# the shared unit suites and the Windows-only tests.
#   tests/windows/run.sh [build|test]   (default: both; the test command times them apart)
set -euo pipefail
cd "$(dirname "$0")/../.."
mode=${1:-all}
case "$mode" in
all | build | test) ;;
*)
    echo "usage: tests/windows/run.sh [build|test]" >&2
    exit 2
    ;;
esac

if [ "$mode" != test ]; then
    echo "-- cross build"
    # The installer carries the stand-in loader in place of the real one.
    cmake --preset windows -DQUILLORY_WEBVIEW2_LOADER="$PWD/build/windows/tests/windows/WebView2Loader.dll" >/dev/null
    cmake --build --preset windows
fi
[ "$mode" != build ] || exit 0
if [ ! -f build/windows/app/quillory.exe ]; then
    echo "tests/windows: build/windows is missing; run tests/windows/run.sh build first" >&2
    exit 1
fi

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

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

echo "-- quillory-render under wine"
tests/windows/render.sh

echo "-- single instance and hand-off"
tests/windows/handoff.sh

echo "-- Open With registration"
tests/windows/register.sh

# A 1920x1040 virtual screen: the placement test expects that work area.
screen=(xvfb-run -a -s "-screen 0 1920x1040x24")

echo "-- Windows-only suite"
suite=build/windows/tests/windows/windows_host_tests.exe
wineserver -w
timeout 300 "${screen[@]}" wine "$suite" --gtest_brief=1

# The placement again on screens of other sizes and at 120 DPI (Wine's LogPixels setting).
# A Wine server keeps the display it first saw, so every run that opens windows starts with a
# fresh one (wineserver -w waits for the last one to end).
placement() {  # placement SCREEN
    wineserver -w
    timeout 120 xvfb-run -a -s "-screen 0 ${1}x24" wine "$suite" --gtest_filter='Placement.*' --gtest_brief=1
}
echo "-- placement on other screens"
placement 1366x728
placement 2560x1392
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null
placement 1280x680
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null

echo "-- start-up without the browser runtime"
wineserver -w
"${screen[@]}" tests/windows/startup.sh

echo "-- start-up with the stand-in browser runtime"
wineserver -w
"${screen[@]}" tests/windows/with_runtime.sh

echo "-- documents opened together"
wineserver -w
"${screen[@]}" tests/windows/burst.sh

echo "-- installer"
wineserver -w
"${screen[@]}" tests/windows/installer.sh
