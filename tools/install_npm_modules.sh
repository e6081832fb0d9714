#!/usr/bin/env bash
# Installs the npm packages of SOURCE's package-lock.json (exactly those, with `npm ci`) into
# FOLDER/node_modules: the map page's, which the build bundles (map/page), and the browser
# tests' (tests/browser). Nothing is fetched when FOLDER already holds that very lock's
# packages. No browser is downloaded: the tests drive the system's Chromium.
set -euo pipefail
source=$(cd "${1:?usage: install_npm_modules.sh SOURCE FOLDER}" && pwd)
folder=${2:?usage: install_npm_modules.sh SOURCE FOLDER}
mkdir -p "$folder"
if [ -d "$folder/node_modules" ] && cmp -s "$source/package-lock.json" "$folder/installed-lock.json"; then
  exit 0
fi
cp "$source/package.json" "$source/package-lock.json" "$folder/"
# Packages that stand in for unused dependencies, linked from the lock (file: dependencies).
if [ -d "$source/unused" ]; then
  rm -rf "$folder/unused"
  cp -r "$source/unused" "$folder/"
fi
cd "$folder"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
cp package-lock.json installed-lock.json
