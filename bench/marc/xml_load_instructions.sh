#!/usr/bin/env bash
# Counts the instructions of one MARCXML load (Utf8MarcRecordClass::
# SetXmlRecordIn) under callgrind, in the benchmarks of xml_input_bench: the
# book record and the record of every script under output U and M, and
# records of 10 and 1,000 data fields; prints the instructions a load. Given
# a second build (of another commit, say), it counts that one too and prints
# the ratio.
#
#   bench/marc/xml_load_instructions.sh BUILD_DIR [OTHER_BUILD_DIR]
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [OTHER_BUILD_DIR]}
other=${2:-}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions and the number of the loads a run of the benchmark makes
# (their caller's count of calls) for a minimum time after a warm-up:
# "INSTRUCTIONS LOADS". The first load of a process, which makes the tables
# it needs, falls in the warm-up, however long it takes under callgrind, so
# that the timed loads after it are as many as the minimum time allows.
loads() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out" \
        "$1/bench/xml_input_bench" --benchmark_filter="^$2\$" --benchmark_min_warmup_time=0.1 \
        --benchmark_min_time="$3" >/dev/null 2>&1
    callgrind_annotate --inclusive=yes --tree=caller "$work/out" 2>/dev/null | awk '
        / < / && /\(([0-9,]+)x\)/ { n = $0; sub(/.*\(/, "", n); sub(/x\).*/, "", n); gsub(",", "", n); calls += n; next }
        !done && / \* / && /SetXmlRecordIn/ { c = $1; gsub(",", "", c); total = c; loads = calls; done = 1 }
        / \* / { calls = 0 }
        END { print total, loads }'
}

# The instructions of a load: of two runs, the instructions the longer one
# takes beyond the shorter, over the loads it makes beyond it, so that what
# the first load alone does (tables built once a process) counts for none.
per_load() {
    local short long
    short=$(loads "$1" "$2" 0.05)
    long=$(loads "$1" "$2" 1)
    awk -v s="$short" -v l="$long" 'BEGIN {
        split(s, a, " "); split(l, b, " ")
        if (b[2] > a[2]) printf "%.0f\n", (b[1] - a[1]) / (b[2] - a[2])
        else print "n/a(runs-made-equal-loads)" }'
}

printf '%-44s %12s' "load" "$build"
[[ -n $other ]] && printf ' %12s %7s' "$other" ratio
printf '\n'
for bench in 'BM_XmlRecordIn/scripts:0/marc8:0' 'BM_XmlRecordIn/scripts:1/marc8:0' \
    'BM_XmlRecordIn/scripts:1/marc8:1' 'BM_XmlRecordInFields/fields:10' 'BM_XmlRecordInFields/fields:1000'; do
    ours=$(per_load "$build" "$bench")
    printf '%-44s %12s' "$bench" "$ours"
    if [[ -n $other ]]; then
        theirs=$(per_load "$other" "$bench")
        printf ' %12s %7s' "$theirs" \
            "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.3f", a / b; else print "n/a" }')"
    fi
    printf '\n'
done
