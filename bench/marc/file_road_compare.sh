#!/usr/bin/env bash
# Times the file road (file_road_bench: read, load with UTF-8 out, change
# 650 $a, write ISO 2709) against yaz-marcdump on the same generated records,
# once in MARC-8 and once in UTF-8, and prints the ratio of CPU time (user +
# system, so that other work on the machine does not count) for each file.
# yaz-marcdump converts the characters of both files (-f ... -t UTF-8), as the
# road reads each character of a record it loads. The same records in one
# MARCXML collection go the same road, against yaz-marcdump -i marcxml.
#
#   bench/marc/file_road_compare.sh BUILD_DIR [RECORDS [RUNS]]
#
# BUILD_DIR is a build with the benchmarks (a Release build for figures that
# mean anything). Skips, with exit status 0, when yaz-marcdump is missing.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [RECORDS [RUNS]]}
records=${2:-6000}
runs=${3:-5}
bench="$build/bench/file_road_bench"

if ! command -v yaz-marcdump >/dev/null 2>&1; then
    echo "yaz-marcdump not found: comparison skipped"
    exit 0
fi
if [[ ! -x "$bench" ]]; then
    echo "$bench not found: build with -DPELLORIN_BENCH=ON" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --generate "$records" "$work/utf8.mrc" "$work/marc8.mrc" "$work/records.xml"

# Prints "BEST MEDIAN": the user + system seconds of a command over $runs runs.
cpu_seconds() {
    local TIMEFORMAT='%3U %3S' i used times=()
    for ((i = 0; i < runs; i++)); do
        used=$({ time "$@" >/dev/null 2>&1; } 2>&1)
        times+=("$(awk '{ printf "%.3f\n", $1 + $2 }' <<<"$used")")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { printf "%.3f %.3f\n", t[1], t[int((NR + 1) / 2)] }'
}

compare() {
    local name=$1 file=$2
    shift 2
    read -r ours_best ours_median < <(cpu_seconds "$bench" "$file" "$work/out.mrc")
    read -r yaz_best yaz_median < <(cpu_seconds yaz-marcdump "$@" "$file")
    awk -v n="$name" -v ob="$ours_best" -v om="$ours_median" -v yb="$yaz_best" -v ym="$yaz_median" 'BEGIN {
        printf "%-7s file road %.3f s (median %.3f), yaz-marcdump %.3f s (median %.3f): ratio %.2f (medians %.2f)\n",
            n, ob, om, yb, ym, ob / (yb > 0 ? yb : 0.001), om / (ym > 0 ? ym : 0.001) }'
}

echo "$records records, best of $runs runs, CPU seconds"
compare MARC-8 "$work/marc8.mrc" -f MARC-8 -t UTF-8 -o marc
compare UTF-8 "$work/utf8.mrc" -f UTF-8 -t UTF-8 -o marc
compare MARCXML "$work/records.xml" -i marcxml -o marc
