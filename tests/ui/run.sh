#!/usr/bin/env bash
# Page tests: the real page in Debian's Chromium against the real host (quillory-headless).
set -euo pipefail
cd "$(dirname "$0")/../.."

headless=${QUILLORY_HEADLESS:-build/release/tools/quillory-headless}
if [ ! -x "$headless" ]; then
    echo "tests/ui: $headless is missing; build the release preset first" >&2
    exit 1
fi
if [ ! -d node_modules/playwright-core ]; then
    npm ci --no-audit --no-fund
fi
export QUILLORY_SHOTS=${QUILLORY_SHOTS:-$PWD/build/ui-screenshots}
node --test --test-concurrency=2 tests/ui/*.test.mjs
echo "tests/ui: screenshots in $QUILLORY_SHOTS"
