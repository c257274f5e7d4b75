#!/usr/bin/env bash
# Counts the instructions a subfield of the batch run's matching
# (subfield_match_bench under callgrind, the decisions alone) in two builds,
# for every case and kind of subfield text, and prints them with their ratio.
#
#   bench/app/subfield_match_compare.sh BUILD_DIR [BASELINE_BUILD_DIR [RECORDS]]
#
# Build dirs are optimized builds with the benchmarks (an earlier checkout with
# subfield_match_bench.cpp copied in builds it too). Without a baseline, the
# figures of the one build are printed.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [BASELINE_BUILD_DIR [RECORDS]]}
baseline=${2:-}
records=${3:-300}

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind not found: count skipped"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the instructions a subfield for one case and kind in one build.
per_subfield() {
    local bench=$1/bench/subfield_match_bench case=$2 kind=$3 line subfields
    line=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/out" \
        "$bench" "$case" "$kind" "$records" 2>/dev/null)
    subfields=$(awk '{ print $3 }' <<<"$line")
    awk -v n="$subfields" '/^totals:/ { printf "%.0f\n", (n > 0 ? $2 / n : 0) }' "$work/out"
}

cases=$("$build/bench/subfield_match_bench" --cases)
printf '%-15s %-9s %10s' case kind instructions
[[ -n $baseline ]] && printf ' %10s %6s' baseline ratio
printf '\n'
for case in $cases; do
    for kind in ascii accented script; do
        ours=$(per_subfield "$build" "$case" "$kind")
        printf '%-15s %-9s %10s' "$case" "$kind" "$ours"
        if [[ -n $baseline ]]; then
            theirs=$(per_subfield "$baseline" "$case" "$kind")
            awk -v o="$ours" -v t="$theirs" 'BEGIN { printf " %10s %6.2f", t, o / (t > 0 ? t : 1) }'
        fi
        printf '\n'
    done
done
