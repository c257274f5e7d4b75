#!/usr/bin/env bash
# Counts the instructions of the file road (file_road_bench: read, load with
# UTF-8 out, change 650 $a, write ISO 2709) under callgrind, the whole
# process, on the same generated records in UTF-8, in MARC-8 and as one
# MARCXML collection, and prints the instructions a record; and those of a
# run of the road on one record of each file, where what a process does
# before its first record counts most, and of them those of the first load's
# built-in subfield-order table (parsing it, and indexing the rows the record
# uses); of the road on the MARCXML collection, those a record of the seal
# that the MARC file reader puts on each record it delivers, made in the
# reader and checked and read in the load; and, where it is installed, those of
# yaz-marcdump on the same files, converting the characters as the road
# reads them (-f UTF-8 or MARC-8 -t UTF-8, -i marcxml). Given a second build
# (of another commit, say), it counts that one on the same files too and
# prints the ratio.
#
#   bench/marc/file_road_instructions.sh BUILD_DIR [OTHER_BUILD_DIR [RECORDS]]
#
# Each build needs the benchmarks (a Release or RelWithDebInfo build for
# figures that mean anything). RECORDS is 2,000 unless given.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [OTHER_BUILD_DIR [RECORDS]]}
other=${2:-}
records=${3:-2000}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/file_road_bench" --generate "$records" "$work/utf8.mrc" "$work/marc8.mrc" "$work/records.xml" >/dev/null
"$build/bench/file_road_bench" --generate 1 "$work/one-utf8.mrc" "$work/one-marc8.mrc" "$work/one.xml" >/dev/null

# The instructions callgrind counts for the whole run of a command, or, with
# callgrind's options before the command, for what they have it collect.
counted() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | awk '/Collected :/ { print $NF }'
}
# Of the road on a file.
instructions() { counted "$1/bench/file_road_bench" "$2" "$work/out.mrc"; }

printf '%-28s %14s' "instructions ($records records)" "$build"
[[ -n $other ]] && printf ' %14s %7s' "$other" ratio
printf '\n'
for file in utf8.mrc marc8.mrc records.xml one-utf8.mrc one-marc8.mrc one.xml; do
    case $file in one-*|one.*) per=1 ;; *) per=$records ;; esac
    ours=$(instructions "$build" "$work/$file")
    printf '%-28s %14.0f' "$file (a record)" "$(awk -v i="$ours" -v n="$per" 'BEGIN { print i / n }')"
    if [[ -n $other ]]; then
        theirs=$(instructions "$other" "$work/$file")
        printf ' %14.0f %7.3f' "$(awk -v i="$theirs" -v n="$per" 'BEGIN { print i / n }')" \
            "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
    fi
    printf '\n'
done
# Of the one-record run on the UTF-8 file, the instructions of the built-in
# subfield-order table: parsed once (BuiltInSfdOrder) and its rows indexed
# as records use them (SfdOrderTableRow::Index). A build without debug
# information names no source file (callgrind_annotate's "???"), and its
# compiler may have put the indexing inside its callers, where it cannot be
# told apart: the figure is then the parse alone, and a note says so.
# Prints "INSTRUCTIONS INDEXED", INDEXED 1 where the indexing was counted.
first_table() {
    valgrind --tool=callgrind --callgrind-out-file="$work/first.out" "$1/bench/file_road_bench" \
        "$work/one-utf8.mrc" "$work/out.mrc" >/dev/null 2>&1
    callgrind_annotate --inclusive=yes --threshold=100 "$work/first.out" |
        awk '/(record_order\.cpp|\?\?\?):.*Class::BuiltInSfdOrder\(char, bool\) \[/ { gsub(",", "", $1); sum += $1 }
             /(record_order\.cpp|\?\?\?):.*SfdOrderTableRow::Index\(\) const \[/ { gsub(",", "", $1); sum += $1; indexed = 1 }
             END { print sum + 0, indexed + 0 }'
}
read -r ours ours_indexed < <(first_table "$build")
printf '%-28s %14.0f' "first load's order table" "$ours"
if [[ -n $other ]]; then
    read -r theirs theirs_indexed < <(first_table "$other")
    printf ' %14.0f %7s' "$theirs" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }')"
fi
printf '\n'
for side in "$build:$ours_indexed" ${other:+"$other:$theirs_indexed"}; do
    [[ ${side##*:} == 1 ]] ||
        echo "  (${side%:*}: the parse alone; the build's compiler put the indexing of the rows inside its callers)"
done
# The seal of each record of the collection, counted inside the function that
# makes it in the reader (SealOrigin, "made") and the one that checks and
# reads it in the load (OpenSealedDocument, "opened"), with all they call; a
# run seals and opens each record once.
for seal in "made:SealOrigin" "opened:OpenSealedDocument"; do
    collect="--toggle-collect=pellorin::marc::xml::${seal#*:}(*"
    ours=$(counted "$collect" "$build/bench/file_road_bench" "$work/records.xml" "$work/out.mrc")
    printf '%-28s %14.0f' "seal ${seal%%:*} (a record)" "$(awk -v i="$ours" -v n="$records" 'BEGIN { print i / n }')"
    if [[ -n $other ]]; then
        theirs=$(counted "$collect" "$other/bench/file_road_bench" "$work/records.xml" "$work/out.mrc")
        printf ' %14.0f %7.3f' "$(awk -v i="$theirs" -v n="$records" 'BEGIN { print i / n }')" \
            "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
    fi
    printf '\n'
done
printf '%-28s %14.0f\n' "records.xml octets (a record)" \
    "$(awk -v o="$(stat -c %s "$work/records.xml")" -v n="$records" 'BEGIN { print o / n }')"
if command -v yaz-marcdump >/dev/null; then
    for run in "utf8.mrc -f UTF-8 -t UTF-8 -o marc" "marc8.mrc -f MARC-8 -t UTF-8 -o marc" \
        "records.xml -i marcxml -o marc"; do
        set -- $run
        file=$1
        shift
        printf '%-28s %14.0f\n' "yaz-marcdump $file" \
            "$(awk -v i="$(counted yaz-marcdump "$@" "$work/$file")" -v n="$records" 'BEGIN { print i / n }')"
    done
fi
