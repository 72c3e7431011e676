#!/usr/bin/env bash
# Builds the Debian package from a configured build tree and checks what a user would get:
# its metadata, its files, that the desktop files validate and that the installed tool runs.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb=$(ls "$scratch"/out/*.deb)

info=$(dpkg-deb --info "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q '^ Package: at91cancalc$' <<<"$info" || fail "package name"
grep -q '^ Recommends: fonts-liberation2$' <<<"$info" || fail "font recommendation"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/bin/at91cancalc ./usr/bin/at91canbr \
            ./usr/share/applications/org.at91cancalc.Calculator.desktop \
            ./usr/share/metainfo/org.at91cancalc.Calculator.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.at91cancalc.Calculator.svg \
            ./usr/share/man/man1/at91canbr.1.gz ./usr/share/doc/at91cancalc/copyright; do
    grep -qxF "$file" <<<"$contents" || fail "package lacks $file"
done
if grep -vE '^\./usr/(bin|share)/' <<<"$contents" | grep -vxE '\./(usr/)?'; then
    fail "files outside /usr/bin and /usr/share"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/org.at91cancalc.Calculator.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.at91cancalc.Calculator.metainfo.xml" >/dev/null
gzip -dc "$root/usr/share/man/man1/at91canbr.1.gz" | grep -q '^\.TH AT91CANBR 1' || fail "manual page"
word=$("$root/usr/bin/at91canbr" manual --quants 16 --mck 48000000 --baud 500 --dist 20 | tail -n 1)
[ "$word" = "CAN_BR: 0x00053255" ] || fail "installed at91canbr printed '$word'"
echo "package ok: $(basename "$deb")"
