#!/usr/bin/env bash
# Drives bash's completion of at91canbr as a shell does at a Tab: a subcommand, an option of it,
# a value of --format and a file; zsh's file, which runs the same through bashcompinit; and what
# fish's file declares.
#   completion_test.sh AT91CANBR.BASH AT91CANBR.ZSH AT91CANBR.FISH
set -euo pipefail
source "$1"

# The completions offered for the words given, the last being the one under the cursor.
completions() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _at91canbr
    echo "${COMPREPLY[*]}"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(completions at91canbr rec)" = "recommend" ] || fail "subcommand: $(completions at91canbr rec)"
[ "$(completions at91canbr recommend --sample)" = "--sample-point" ] || fail "option of recommend"
[ "$(completions at91canbr --mck 48000000 table --w)" = "--wide" ] || fail "option after a value"
[ -z "$(completions at91canbr auto --wi)" ] || fail "auto has no --wide"
[ "$(completions at91canbr decode 0 --format ne)" = "networkd" ] || fail "--format value"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/bus.toml"
[ "$(completions at91canbr network "$folder/bu")" = "$folder/bus.toml" ] || fail "network FILE"
[ "$(completions at91canbr decode --from-ip "$folder/bu")" = "$folder/bus.toml" ] || fail "--from-ip FILE"
[ "$(completions at91canbr network --st)" = "--strict" ] || fail "option of network"
[ "$(completions at91canbr --format ip --i)" = "--interface" ] || fail "auto's --interface before a subcommand"
[ "$(head -n 1 "$2")" = "#compdef at91canbr" ] || fail "zsh's file does not declare what it completes"
# fish: a file after network; an argument only for the options that take one.
grep -q '^complete -c at91canbr -n "__fish_seen_subcommand_from network" -F$' "$3" || fail "fish: network FILE"
grep -q -- '-l mck -r ' "$3" || fail "fish: --mck takes a value"
! grep -q -- '-l \(help\|json\|strict\|wide\|diagram\) -r' "$3" || fail "fish: a flag taking a value"
grep -q '^complete -F _at91canbr at91canbr$' "$2" || fail "zsh's file lacks the completion"
echo "completion ok"
