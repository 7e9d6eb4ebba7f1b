#!/usr/bin/env bash
# Builds the reader (installing what the build needs) and opens the given document in it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$here" && tests/install-deps.sh >&2 && cmake --preset release >&2 && cmake --build --preset release >&2)
exec "$here/build/release/app/quillory" "$@"
