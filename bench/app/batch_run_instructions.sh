#!/usr/bin/env bash
# Counts the instructions of whole batch runs (batch_run_bench: a test run and
# a production run over a generated database through unixODBC and the
# stand-in) under callgrind, and prints for each the instructions of the
# whole process, of the run alone (from Perform to the end of the run, the
# building of the database left out) and a record of the run; for the test
# run also those of the update component's checks it puts each changed record
# to. Given a second build (of another commit, say), it counts that one too
# and prints the ratio.
#
#   bench/app/batch_run_instructions.sh BUILD_DIR [OTHER_BUILD_DIR [RECORDS [double-width]]]
#
# Each build needs the benchmarks (a Release or RelWithDebInfo build for
# figures that mean anything). RECORDS is 2,000 unless given; every record of
# the bench's database is changed. With double-width, each record also holds
# three fields with double-width marks, which the run does not change (an
# earlier checkout needs this commit's bench/app/batch_run_bench.cpp and
# quorvan/sample_db.h and .cpp copied in and built).
set -euo pipefail

usage="usage: $0 BUILD_DIR [OTHER_BUILD_DIR [RECORDS [double-width]]]"
build=${1:?$usage}
other=${2:-}
records=${3:-2000}
case ${4:-} in
    '') export PELLORIN_BENCH_DOUBLE_WIDTH=0 ;;
    double-width) export PELLORIN_BENCH_DOUBLE_WIDTH=1 ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
command -v callgrind_annotate >/dev/null || { echo "callgrind_annotate not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions callgrind counts for one run of the bench: with
# collect=all the whole process, with collect=run the run alone, with
# collect=checks the checks within the whole process.
counted() {
    local build=$1 filter=$2 collect=$3
    local options=()
    [[ $collect == run ]] && options=(--toggle-collect='*BenchSetup::Run*')
    PELLORIN_BENCH_RECORDS=$records valgrind --tool=callgrind --callgrind-out-file="$work/out" "${options[@]}" \
        "$build/bench/batch_run_bench" --benchmark_filter="$filter" >/dev/null 2>&1
    if [[ $collect == checks ]]; then
        # The inclusive count of the component's check of a record.
        callgrind_annotate --inclusive=yes --threshold=100 "$work/out" 2>/dev/null |
            awk '/CheckRecordForUpdate/ { n = $1; gsub(",", "", n); if (n + 0 > best) best = n + 0 } END { print best + 0 }'
    else
        awk '/^totals:/ { print $2 }' "$work/out"
    fi
}

# Prints one line: LABEL OURS [THEIRS [RECORDS]], in millions of instructions,
# or, given RECORDS, in instructions a record.
row() {
    local label=$1 ours=$2 theirs=${3:-} per=${4:-}
    local scale='i / 1e6' format='%16.1f'
    [[ -n $per ]] && scale="i / $per" format='%16.0f'
    printf "%-36s $format" "$label" "$(awk -v i="$ours" "BEGIN { print $scale }")"
    if [[ -n $theirs ]]; then
        printf " $format %7.3f" "$(awk -v i="$theirs" "BEGIN { print $scale }")" \
            "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
    fi
    printf '\n'
}

printf '%-36s %16s' "instructions ($records records)" "$build"
[[ -n $other ]] && printf ' %16s %7s' "$other" ratio
printf '\n'
for run in test production; do
    filter=BM_TestRun
    [[ $run == production ]] && filter=BM_ProductionRun
    measures=(all run)
    [[ $run == test ]] && measures+=(checks)
    for collect in "${measures[@]}"; do
        ours=$(counted "$build" "$filter" "$collect")
        theirs=
        [[ -n $other ]] && theirs=$(counted "$other" "$filter" "$collect")
        case $collect in
            all) row "$run run, whole process (millions)" "$ours" "$theirs" ;;
            run)
                row "$run run alone (millions)" "$ours" "$theirs"
                row "$run run, a record" "$ours" "$theirs" "$records"
                ;;
            checks) row "$run run, its checks, a record" "$ours" "$theirs" "$records" ;;
        esac
    done
done
