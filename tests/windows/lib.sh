# Helpers shared by the Wine test scripts (sourced).
failures=0
check() {  # check NAME EXPECTED ACTUAL
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        echo "     expected: $(printf '%q' "$2")"
        echo "     actual:   $(printf '%q' "$3")"
        failures=$((failures + 1))
    fi
}
# Waits up to ten seconds for FILE to hold a line matching PATTERN.
wait_for_line() {
    for _ in $(seq 100); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
# Windows form of a Linux path under Wine's Z: drive.
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }
# A command failing outside a check still says where.
set -E
trap 'status=$?; [[ $- != *e* ]] || echo "FAIL ${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND (status $status)"' ERR
