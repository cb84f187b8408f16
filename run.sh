#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
The program is built (build/oravel) but no display is available to show it.
Start it from a desktop session, or under a virtual display:
    apt-get install -y xvfb xauth && xvfb-run -a -s "-screen 0 1280x800x24" ./run.sh
MSG
  exit 1
fi
exec build/oravel
