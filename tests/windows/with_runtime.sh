#!/usr/bin/env bash
# quillory.exe started for real, with the stand-in WebView2 runtime (built from
# webview2_double.cpp) beside it in a folder whose name has a space: the start-up order up to
# the loaded page, calls from the page through the real dispatcher (into debug.log, an Open
# With registration of the program's own path, an unknown method), a
# hand-off from a second start reaching the page as the open-path script, and a clean close;
# then a runtime that will not start (status 1) and a page it refuses to load (status 101).
# Runs under a display (run.sh wraps it in xvfb-run), with a Wine server started under that
# display; expects WINEPREFIX to be prepared.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/tests/windows/lib.sh"
probe="$root/build/windows/tests/windows/instance_probe.exe"

work=$(mktemp -d)
trap 'kill "${reader:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/Tervo Quillory"
cp "$root/build/windows/app/quillory.exe" "$root/build/windows/tests/windows/WebView2Loader.dll" \
    "$work/Tervo Quillory/"
cd "$work"
printf '# Notes\n' > notes.md
printf '# Other\n' > 'other doc.md'
mkdir elsewhere

user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
data="$WINEPREFIX/drive_c/users/$user/AppData/Local/Tervo Quillory"
mkdir -p "$data"
printf '[js] an older line\n' > "$data/debug.log"

export QUILLORY_DOUBLE_LOG="$(winpath record.txt)"
export QUILLORY_DOUBLE_MESSAGE='{"id":1,"method":"hostCallback","params":["log","booted"]}
{"id":2,"method":"hostCallback","params":["registerAssoc"]}
{"id":3,"method":"hostCallback","params":["nope"]}'
wine "$work/Tervo Quillory/quillory.exe" notes.md > reader.out 2>&1 &
reader=$!
# Up to half a minute: a slow machine's first start under Wine takes a while.
wait_for_line record.txt '^loaded ' || wait_for_line record.txt '^loaded ' ||
    wait_for_line record.txt '^loaded ' ||
    { echo "FAIL the page was not loaded"; cat record.txt reader.out; exit 1; }

# A second start of the program itself, from another folder, hands its relative document over
# made absolute, so the running instance finds it whatever its own folder. It ends once the
# reader has taken the path (waiting for a hand-off server still starting); the page gets it
# after that, on a loaded machine seconds after. Starting again would hand it over twice.
second=0
(cd elsewhere && wine "$work/Tervo Quillory/quillory.exe" '../other doc.md') || second=$?
wait_for_line record.txt openPath || wait_for_line record.txt openPath ||
    wait_for_line record.txt openPath || true
caption=$(wine "$probe" close | tr -d '\r')
status=0
wait "$reader" || status=$?
unset reader

# Line numbers of the first line matching each pattern, to check their order.
at() { grep -n -m1 -F -- "$1" record.txt | cut -d: -f1; }
ordered() {
    local last=0 n
    for pattern in "$@"; do
        n=$(at "$pattern")
        [ -n "$n" ] && [ "$n" -gt "$last" ] || { echo "no, at: $pattern"; return; }
        last=$n
    done
    echo yes
}
page='https://quillory.invalid/'
check "the browser gets the data folder and no options" yes \
    "$(grep -qxF "environment installed C:\\users\\$user\\AppData\\Local\\Tervo Quillory no options" record.txt && echo yes || echo no)"
check "start-up order up to the loaded page" yes "$(ordered \
    'controller in window yes' 'context menus 0' 'devtools 0' \
    'document script window.external = ' 'event WebMessageReceived' \
    "resource filter ${page}* 0" \
    "var name = 'hostCallback';" \
    'document script window.__INITIAL__ = "notes.md";' \
    "navigate ${page}~/" \
    'loaded 200 Content-Type: text/html; charset=utf-8 <!DOCTYPE html>')"
check "the page's calls are answered" "1 1 1" "$(for answer in 'window._rpc[1].resolve(true);' \
    'window._rpc[2].resolve({"ok":true});' \
    'window._rpc[3].reject("WebView2Error(\n    CallbackError(\n        \"unknown method nope\",\n    ),\n)");'; do
    grep -c -F "$answer" record.txt; done | tr '\n' ' ' | sed 's/ $//')"
command=$(wine reg query 'HKCU\Software\Classes\Applications\quillory.exe\shell\open\command' /ve |
    tr -d '\r' | sed -n 's/.*REG_SZ *//p')
check "registering from the page points at the program's own path" \
    "\"$(winpath "$work/Tervo Quillory/quillory.exe")\" \"%1\"" "$command"
check "the page's log line replaced nothing and was appended" \
    "$(printf '[js] an older line\n[js] booted')" "$(cat "$data/debug.log")"
other=$(winpath 'other doc.md' | sed 's/\\/\\\\/g')
check "a second start with a document ends with status 0" 0 "$second"
check "a second start opens no browser of its own" 1 "$(grep -c '^environment ' record.txt)"
check "the hand-off reaches the page once, as an absolute path" 1 \
    "$(grep -c -xF "execute window.openPath && window.openPath(\"$other\");" record.txt)"
check "the window: its caption, shown" "Tervo Quillory|visible" "$caption"
check "the controller is closed last" close "$(tail -n 1 record.txt)"
check "closing the window ends the program with status 0" 0 "$status"
[ "$failures" -eq 0 ] || { echo "     record:"; sed 's/^/     /' record.txt; cat reader.out; }

# A runtime that will not start: status 1 and the one replacing line, with the runtime's error.
unset QUILLORY_DOUBLE_MESSAGE
status=0
QUILLORY_DOUBLE_MODE=no-runtime wine "$work/Tervo Quillory/quillory.exe" 2> failed.err &
starting=$!
told=$(wine "$probe" dialog | tr -d '\r')
wait "$starting" || status=$?
check "a runtime that will not start: the message box says where to get it" yes \
    "$(grep -q 'WebView2 Runtime.*developer.microsoft.com/microsoft-edge/webview2' <<< "$told" && echo yes || echo no)"
check "a runtime that will not start: status 1" 1 "$status"
check "debug.log holds only the creation failure, with the runtime's error" yes \
    "$([ "$(wc -l < "$data/debug.log")" -eq 1 ] &&
        grep -q '^webview create failed: WebView2Error(WindowsError(Error { code: HRESULT(0x80070002)' "$data/debug.log" &&
        echo yes || echo no)"

# A page the browser refuses to load: status 101 and the step's text; the log is not touched.
status=0
QUILLORY_DOUBLE_MODE=navigation-fails wine "$work/Tervo Quillory/quillory.exe" 2> refused.err ||
    status=$?
check "a refused page: status 101" 101 "$status"
check "a refused page: the step and the error on standard error" yes \
    "$(grep -q '^navigate_to_string failed: WindowsError(Error { code: HRESULT(0x80004005)' refused.err && echo yes || echo no)"
check "a refused page leaves debug.log as it was" 1 "$(wc -l < "$data/debug.log")"

[ "$failures" -eq 0 ]
