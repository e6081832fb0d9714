#!/usr/bin/env bash
# Installs the map page's npm packages (exactly those of package-lock.json, with `npm ci`)
# into FOLDER/node_modules for the build to bundle. Nothing is fetched when FOLDER already
# holds that very lock's packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:?usage: install_modules.sh FOLDER}
mkdir -p "$folder"
if [ -d "$folder/node_modules" ] && cmp -s "$here/package-lock.json" "$folder/installed-lock.json"; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$folder/"
cd "$folder"
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
cp package-lock.json installed-lock.json
