#!/usr/bin/env bash
# Builds the Debian package and checks it: its control data and files, the desktop entry, the
# metainfo and lintian; then unpacks it into a temporary root and, as an unprivileged user with
# the program's folder read-only, makes and lists an account set with oravel-admin and starts the
# program, which must open its account-set window with the data in that user's folder.
#   check_package.sh <build folder>
set -euo pipefail
B=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --build "$B" --target package >/dev/null
DEB=$(ls "$B"/oravel_*_amd64.deb | head -1)
[ -f "$DEB" ] || fail "no package in $B"
T=$(mktemp -d)
cleanup() { pkill -TERM -f "$T/root/usr/lib/oravel/" 2>/dev/null || true; chmod -R u+w "$T" 2>/dev/null || true; rm -rf "$T"; }
trap cleanup EXIT
chmod 755 "$T"

# control data and contents
info=$(dpkg-deb --info "$DEB")
for field in "Package: oravel" "Version: " "Depends: .*firebird3.0-server-core" "Depends: .*libqt6widgets6" \
             "Depends: .*fonts-noto-cjk" "Depends: .*qt6-translations-l10n"; do
  grep -q "$field" <<<"$info" || fail "control lacks $field"
done
contents=$(dpkg-deb --contents "$DEB")
for file in ./usr/lib/oravel/oravel ./usr/lib/oravel/oravel-admin ./usr/lib/oravel/defzt/data.mdb \
            ./usr/lib/oravel/defzt/dymb.mdb "./usr/bin/oravel -> " "./usr/bin/oravel-admin -> " \
            ./usr/share/applications/oravel.desktop ./usr/share/metainfo/org.oravel.Oravel.metainfo.xml \
            ./usr/share/man/man1/oravel.1.gz ./usr/share/man/man8/oravel-admin.8.gz \
            ./usr/lib/systemd/user/oravel-backup.timer ./usr/share/doc/oravel/copyright; do
  grep -qF "$file" <<<"$contents" || fail "package lacks $file"
done
for size in 16 24 32 48 64 128 256; do
  grep -qF "./usr/share/icons/hicolor/${size}x${size}/apps/oravel.png" <<<"$contents" || fail "no ${size}px icon"
done

# the desktop's own checks
dpkg -x "$DEB" "$T/root"
desktop-file-validate "$T/root/usr/share/applications/oravel.desktop" || fail "desktop entry"
grep -q "^Name=Oravel进销存$" "$T/root/usr/share/applications/oravel.desktop" || fail "menu name"
appstreamcli validate --no-net "$T/root/usr/share/metainfo/org.oravel.Oravel.metainfo.xml" || fail "metainfo"
lintian --fail-on error --allow-root "$DEB" || fail "lintian reports an error"

# an unprivileged user with the program's folder read-only
chmod -R a-w "$T/root/usr/lib/oravel"
mkdir -p "$T/home" "$T/run"
chmod 700 "$T/run"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$T/home" "$T/run"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
user() {
  env -i HOME="$T/home" XDG_DATA_HOME="$T/home/share" XDG_RUNTIME_DIR="$T/run" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen timeout 120 "${as_user[@]}" "$@"
}
DATA="$T/home/share/oravel"
user "$T/root/usr/bin/oravel-admin" create 测试店 shop 包的检查 || fail "oravel-admin create"
[ -f "$DATA/data/shop/data.mdb" ] || fail "the account set is not in the user's data folder"
[ -w "$DATA/data/shop/data.mdb" ] || [ -n "${as_user[*]}" ] || fail "the new account set is read-only"
list=$(user "$T/root/usr/bin/oravel-admin" list) || fail "oravel-admin list"
grep -q "测试店.shop" <<<"$list" || fail "list shows: $list"
[ -z "$(find "$T/root" -newer "$DEB" \( -name data -o -name set -o -name '*.mdb' \) -print)" ] || fail "wrote into the program folder"

# the program: its account-set window opens (the engine's lock files appear as it reads the
# list) and, asked to stop, saves its layout in the user's set/ folder
user "$T/root/usr/bin/oravel" &
pid=$!
for _ in $(seq 1 200); do
  [ -n "$(ls -A "$T/run/oravel-firebird" 2>/dev/null)" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start"
  sleep 0.1
done
[ -n "$(ls -A "$T/run/oravel-firebird" 2>/dev/null)" ] || fail "the program did not open the account-set list"
sleep 1
pkill -TERM -f "$T/root/usr/lib/oravel/oravel$" || pkill -TERM -f "$T/root/usr/bin/oravel$" || true
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "the program exited with $rc"
[ -f "$DATA/set/ztxzSnamedg1.db" ] || fail "the account-set window did not open (no layout saved in set/)"
echo "package checked: $DEB"
