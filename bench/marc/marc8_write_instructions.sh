#!/usr/bin/env bash
# Counts the instructions of writing records in MARC-8 under callgrind, the
# whole process of file_road_bench --out (read, load in the output set,
# change 650 $a, write ISO 2709), on generated records of every script:
#   - one UTF-8 record written under output M: the first use of the MARC-8
#     writer, the tables it makes once a process included;
#   - a record after the first, written under M and under K from UTF-8, and
#     read in MARC-8 and written under K: of two runs, on RECORDS records
#     and on one, the instructions the longer takes beyond the shorter over
#     the records it does beyond it.
# Given a second build (of another commit, with this commit's
# bench/marc/file_road_bench.cpp built there), it counts that one on the
# same files too and prints the ratio.
#
#   bench/marc/marc8_write_instructions.sh BUILD_DIR [OTHER_BUILD_DIR [RECORDS]]
#
# RECORDS is 2,000 unless given.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [OTHER_BUILD_DIR [RECORDS]]}
other=${2:-}
records=${3:-2000}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/file_road_bench" --generate "$records" "$work/utf8.mrc" "$work/marc8.mrc" >/dev/null
"$build/bench/file_road_bench" --generate 1 "$work/one-utf8.mrc" "$work/one-marc8.mrc" >/dev/null

# The instructions callgrind counts for the whole run of file_road_bench
# of a build: BUILD SET FILE.
counted() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1/bench/file_road_bench" --out "$2" "$work/$3" \
        "$work/out.mrc" 2>&1 >/dev/null | awk '/Collected :/ { print $NF }'
}
# BUILD WHAT: the figure of one line.
figure() {
    case $2 in
    first) counted "$1" M one-utf8.mrc ;;
    *)
        local set=${2%%:*} file=${2#*:} one long
        one=$(counted "$1" "$set" "one-$file")
        long=$(counted "$1" "$set" "$file")
        awk -v a="$one" -v b="$long" -v n="$records" 'BEGIN { printf "%.0f\n", (b - a) / (n - 1) }'
        ;;
    esac
}

printf '%-40s %14s' "instructions" "$build"
[[ -n $other ]] && printf ' %14s %7s' "$other" ratio
printf '\n'
for what in first M:utf8.mrc K:utf8.mrc K:marc8.mrc; do
    case $what in
    first) label="one UTF-8 record under M (process)" ;;
    M:utf8.mrc) label="a UTF-8 record under M" ;;
    K:utf8.mrc) label="a UTF-8 record under K" ;;
    K:marc8.mrc) label="a MARC-8 record under K" ;;
    esac
    ours=$(figure "$build" "$what")
    printf '%-40s %14s' "$label" "$ours"
    if [[ -n $other ]]; then
        theirs=$(figure "$other" "$what")
        printf ' %14s %7.3f' "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
    fi
    printf '\n'
done
