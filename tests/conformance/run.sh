#!/usr/bin/env bash
# The CommonMark examples and our own example files against the engine (release build).
set -euo pipefail
cd "$(dirname "$0")/../.."
preset="${QUILLORY_PRESET:-release}"
cmake --build --preset "$preset" --target render_examples >/dev/null
python3 tests/conformance/run.py --renderer "build/$preset/tests/conformance/render_examples" "$@"
