#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine: the packages listed in
# tests/deps/*.txt (one name per line, '#' starts a comment) and the npm packages of the lock file.
# Runs apt-get only for packages that are missing, so a prepared machine pays nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

mapfile -t wanted < <(cat tests/deps/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing Debian packages: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Node.js may come from elsewhere than Debian (its npm is then no Debian package), so it is
# installed from Debian only when the command is missing.
if ! command -v npm >/dev/null; then
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends nodejs npm
fi

# npm ci is skipped when node_modules already matches the lock file: npm's record of what it
# installed lists the same packages, only without the lock file's entry for this project.
installed_packages() { sed -n '/^    "node_modules\//,$p' "$1"; }
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s <(installed_packages package-lock.json) \
    <(installed_packages node_modules/.package-lock.json); then
    npm ci --no-audit --no-fund
fi
