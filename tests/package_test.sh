#!/usr/bin/env bash
# Builds the Debian package from a configured build tree and checks what a user would get: its
# metadata, its files, lintian's verdict, no RUNPATH that reaches into the current directory,
# that the desktop files validate and that the installed tool runs. Then builds the package from
# two copies of the tree, at other paths and with other file times, and requires the same bytes.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The README's commands alone must give the same bytes twice: the build takes the package's
# time from the changelog, so nothing here sets SOURCE_DATE_EPOCH.
unset SOURCE_DATE_EPOCH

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
            ./usr/share/man/man1/at91canbr.1.gz ./usr/share/man/man1/at91cancalc.1.gz \
            ./usr/share/doc/at91cancalc/copyright ./usr/share/doc/at91cancalc/changelog.gz \
            ./usr/share/doc/at91cancalc/examples/bus.toml ./usr/share/doc/at91cancalc/examples/mixed-bus.toml \
            ./usr/share/lintian/overrides/at91cancalc \
            ./usr/share/icons/hicolor/48x48/apps/org.at91cancalc.Calculator.png \
            ./usr/share/bash-completion/completions/at91canbr \
            ./usr/share/fish/vendor_completions.d/at91canbr.fish \
            ./usr/share/zsh/vendor-completions/_at91canbr; do
    grep -qxF "$file" <<<"$contents" || fail "package lacks $file"
done
if grep -vE '^\./usr/(bin|share)/' <<<"$contents" | grep -vxE '\./(usr/)?'; then
    fail "files outside /usr/bin and /usr/share"
fi

lintian --fail-on error,warning "$deb" || fail "lintian"

# An empty or relative RUNPATH entry loads libraries from wherever the program is started.
runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p'; }
while IFS= read -r -d '' binary; do
    file -b "$binary" | grep -q '^ELF' || continue
    IFS=: read -r -a entries <<<"$(runpath "$binary")"
    for entry in "${entries[@]}"; do
        [[ "$entry" == /* ]] || fail "$binary has the RUNPATH entry '$entry'"
    done
done < <(find "$build" -type f -perm -u+x -print0)

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for program in "$root/usr/bin/at91cancalc" "$root/usr/bin/at91canbr"; do
    [ -z "$(runpath "$program")" ] || fail "$program has a RUNPATH: $(runpath "$program")"
done
desktop-file-validate "$root/usr/share/applications/org.at91cancalc.Calculator.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.at91cancalc.Calculator.metainfo.xml" >/dev/null
for page in at91canbr at91cancalc; do
    gzip -dc "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1" || fail "manual page $page"
done
word=$("$root/usr/bin/at91canbr" manual --quants 16 --mck 48000000 --baud 500 --dist 20 2>/dev/null | tail -n 1)
[ "$word" = "CAN_BR: 0x00053255" ] || fail "installed at91canbr printed '$word'"

# Reproducible as a packager sees it: the same tree copied to two folders of different names and
# depths, the second with every file's time shifted as a later checkout would have it, each built
# and packaged with the README's commands, give the same bytes.
package_from_fresh_copy() {
    mkdir -p "$1"
    git -C "$source_dir" ls-files -z | (cd "$source_dir" && xargs -0 cp --parents -t "$1")
    if [ -n "${2:-}" ]; then
        find "$1" -type f -exec touch -d "$2" {} +
    fi
    cmake -S "$1" -B "$1/build/default" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAT91_BUILD_TESTS=OFF \
        -DAT91_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$1/build/default" --parallel "$(nproc)" >/dev/null
    (cd "$1/build/default" && cpack >/dev/null)
}
package_from_fresh_copy "$scratch/first"
package_from_fresh_copy "$scratch/second/a/longer/path" "2 hours ago"
cmp "$scratch"/first/build/default/*.deb "$scratch"/second/a/longer/path/build/default/*.deb ||
    fail "two clones built apart differ"
echo "package ok: $(basename "$deb")"
