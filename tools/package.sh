#!/usr/bin/env bash
# Builds the Debian package build/oravel_<version>_amd64.deb (installs what the build needs first).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
cmake --build build --target package
ls build/oravel_*_amd64.deb
