#!/usr/bin/env bash
# Builds the reader (installing what the build needs) and opens the given document in it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$here" && tests/install-deps.sh >&2 && cmake --preset release >&2 && cmake --build --preset release >&2)
bin="$here/build/release"
if [ -x "$bin/app/quillory" ]; then
    exec "$bin/app/quillory" "$@"
fi
# Until the desktop host exists: the host with its browser replaced by a line protocol,
# answering one sample page call.
echo '{"id":1,"method":"hostCallback","params":["appVersion"]}' | "$bin/tools/quillory-headless" "$@"
