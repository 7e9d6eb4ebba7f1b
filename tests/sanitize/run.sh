#!/usr/bin/env bash
# The platform-free suites once more under AddressSanitizer and UndefinedBehaviorSanitizer:
# unit tests, conformance, pathological inputs; then the document record's tests, whose writer
# threads run beside the parse, under ThreadSanitizer. Any sanitizer report fails its test.
set -euo pipefail
cd "$(dirname "$0")/../.."
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
export TSAN_OPTIONS="halt_on_error=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
