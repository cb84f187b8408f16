#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs, only those missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkgconf zlib1g-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev
  firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils
  firebird3.0-server
  libfreexl-dev libxlsxwriter-dev libminizip-dev libicu-dev
  fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n
  qt6-svg-dev tango-icon-theme
  qtkeychain-qt6-dev libsecret-1-0
  poppler-utils
  libreoffice-writer-nogui libreoffice-calc-nogui
  dpkg-dev desktop-file-utils appstream lintian
  libzint-dev zbar-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo -E)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
# The server package would start the system's Firebird service; the tests run a
# private server of their own, so no service is started while installing.
POLICY=/usr/sbin/policy-rc.d
made_policy=0
if [ ! -e "$POLICY" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${SUDO[@]}" tee "$POLICY" >/dev/null
  "${SUDO[@]}" chmod 755 "$POLICY"
  made_policy=1
fi
status=0
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
if [ "$made_policy" = 1 ]; then
  "${SUDO[@]}" rm -f "$POLICY"
fi
exit "$status"
