#!/usr/bin/env bash
# Counts the instructions a record of the change a batch run applies to a
# record (change_step_bench under callgrind: the change alone, "step") and of
# the record's road through a run (load, change, write: "road") in two builds,
# for every case, and prints them with their ratio; for the field of many
# subfields also a subfield, at several numbers of subfields, so that a
# change growing faster than its subfields shows. Each run of the program
# first takes one warm-up record through the road, not counted, so that the
# tables a process makes at first use are not counted either.
#
#   bench/app/change_step_compare.sh BUILD_DIR [BASELINE_BUILD_DIR [RECORDS]]
#
# Build dirs are optimized builds with the benchmarks (an earlier checkout with
# change_step_bench.cpp copied in builds it too). RECORDS (300) are those of
# an ordinary case; the long notes and the field of many subfields run a
# fraction of them. Without a baseline, the figures of the one build are
# printed; "-" stands for a count a build could not make.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [BASELINE_BUILD_DIR [RECORDS]]}
baseline=${2:-}
records=${3:-300}
# The numbers of subfields of the field of many subfields.
subfield_counts=(600 1200 2400)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind not found: count skipped"
    exit 0
fi

# Prints the instructions a record and a subfield of one case, measured one
# way, in one build: BUILD CASE step|road [SUBFIELDS].
count() {
    local line
    if ! line=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/out" \
        "$1/bench/change_step_bench" "$2" "$3" "$records" "${@:4}" 2>/dev/null); then
        echo "- -"
        return
    fi
    awk -v line="$line" '/^totals:/ { total = $2 }
        END {
            split(line, f, " ")
            if (total == "") print "- -"
            else printf "%.0f %.1f\n", total / f[3], (f[5] > 0 ? total / f[5] : 0)
        }' "$work/out"
}

# Prints one line of the table: LABEL MEASURED OURS [THEIRS].
row() {
    printf '%-20s %-16s %14s' "$1" "$2" "$3"
    if [[ -n $baseline ]]; then
        awk -v o="$3" -v t="$4" 'BEGIN {
            printf " %14s %6s", t, (o != "-" && t != "-" && t > 0) ? sprintf("%.3f", o / t) : "-"
        }'
    fi
    printf '\n'
}

printf '%-20s %-16s %14s' case measured instructions
if [[ -n $baseline ]]; then printf ' %14s %6s' baseline ratio; fi
printf '\n'
for case in $("$build/bench/change_step_bench" --cases); do
    sizes=("")
    if [[ $case == many-subfields ]]; then sizes=("${subfield_counts[@]}"); fi
    for size in "${sizes[@]}"; do
        for mode in step road; do
            read -r ours_record ours_subfield < <(count "$build" "$case" "$mode" ${size:+"$size"})
            theirs_record=- theirs_subfield=-
            if [[ -n $baseline ]]; then
                read -r theirs_record theirs_subfield < <(count "$baseline" "$case" "$mode" ${size:+"$size"})
            fi
            row "$case${size:+ $size}" "$mode a record" "$ours_record" "$theirs_record"
            if [[ -n $size ]]; then row "$case $size" "$mode a subfield" "$ours_subfield" "$theirs_subfield"; fi
        done
    done
done
