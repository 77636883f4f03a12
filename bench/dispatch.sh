#!/usr/bin/env bash
# The dispatch figures of bench/README.md. Runs the dispatch benchmark three
# times, each run 20 repetitions of every case in random interleaving, pinned to
# one CPU. Prints a Markdown table with each case's time per receiver call over
# all 60 repetitions (median, min-max and coefficient of variation), the median
# of each run, and the allocations of one iteration. Then, for the pairs that
# bench/README.md compares, it names the faster one only where the two cases'
# min-max ranges lie apart, which means it was faster in every repetition of all
# three runs, and says "equal within noise" where they overlap. Fails if any
# case reports an error.
#
# Usage: bench/dispatch.sh   (from anywhere; takes about a minute)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target dispatch-benchmark >/dev/null
binary=build/release/bench/dispatch-benchmark
[[ -x $binary ]] || { echo "$0 needs Google Benchmark: install Debian's libbenchmark-dev" >&2; exit 1; }

# One CPU, so that the measuring thread never moves between cores in a run; the
# last one this process may use, which every machine has, whatever its size.
pin=()
if command -v taskset >/dev/null; then
    cpu=$(taskset -cp $$ | sed 's/.*[-,: ]//')
    pin=(taskset -c "$cpu")
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$binary" --benchmark_list_tests=true >"$scratch/cases" # the order of the table
for run in 1 2 3; do
    "${pin[@]}" "$binary" --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true \
        --benchmark_min_time=0.1 --benchmark_format=csv \
        >"$scratch/run$run.csv" 2>/dev/null
done

awk -F, -v pairs="DirectCall ConcreteCommandExecute
ConcreteCommandExecute ExecuteThroughCommandRef
ExecuteThroughCommandRef InvokerInvoke
InvokerInvoke FunctionArrayInvoke
InvokerInvoke HeapInvokerInvoke
InvokerBuildAndInvoke FunctionArrayBuildAndInvoke
InvokerBuildAndInvoke HeapInvokerBuildAndInvoke
FunctionArrayBuildAndInvoke HeapInvokerBuildAndInvoke" '
    # The median of list[1..n], which it sorts.
    function median(list, n,    i, j, v) {
        for (i = 2; i <= n; ++i) {
            v = list[i]
            for (j = i - 1; j >= 1 && list[j] > v; --j) { list[j + 1] = list[j] }
            list[j + 1] = v
        }
        return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
    }
    FILENAME ~ /cases$/ { order[++cases] = $1; known[$1] = 1; next }
    FNR == 1 { ++run; for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i }; next }
    { gsub(/"/, "") }
    $col["error_occurred"] == "true" { printf "%s: %s\n", $1, $col["error_message"] > "/dev/stderr"; failed = 1; next }
    $1 in known {  # one repetition; the aggregate rows carry a suffix
        ns = $col["time/call"] * 1e9
        all[$1, ++count[$1]] = ns
        inRun[$1, run, ++countInRun[$1, run]] = ns
        allocations[$1] = $col["label"]; sub(/.*: /, "", allocations[$1])
    }
    END {
        if (failed || run != 3) { exit 1 }
        print "| case | time per call: median | min-max | CV | median of each run | allocations per iteration |"
        print "|---|---:|---:|---:|---:|---:|"
        for (c = 1; c <= cases; ++c) {
            name = order[c]; n = count[name]; sum = 0; squares = 0
            for (i = 1; i <= n; ++i) { list[i] = all[name, i]; sum += list[i]; squares += list[i] * list[i] }
            mid[name] = median(list, n); lo[name] = list[1]; hi[name] = list[n]
            mean = sum / n; cv = sqrt((squares - n * mean * mean) / (n - 1)) / mean
            runs = ""
            for (r = 1; r <= 3; ++r) {
                for (i = 1; i <= countInRun[name, r]; ++i) { list[i] = inRun[name, r, i] }
                runs = runs (r > 1 ? ", " : "") sprintf("%.2f", median(list, countInRun[name, r]))
            }
            printf "| `%s` | %.2f ns | %.2f-%.2f ns | %.1f%% | %s ns | %s |\n", name, mid[name], lo[name], hi[name], 100 * cv, runs, allocations[name]
        }
        print ""
        print "| comparison | verdict over the 60 repetitions |"
        print "|---|---|"
        n = split(pairs, lines, "\n")
        for (p = 1; p <= n; ++p) {
            split(lines[p], pair, " "); x = pair[1]; y = pair[2]
            if (!(x in mid) || !(y in mid)) { printf "no such case: %s\n", lines[p] > "/dev/stderr"; exit 1 }
            if (hi[x] < lo[y]) { verdict = sprintf("`%s` faster, by %.2f ns", x, mid[y] - mid[x]) }
            else if (hi[y] < lo[x]) { verdict = sprintf("`%s` faster, by %.2f ns", y, mid[x] - mid[y]) }
            else { verdict = "equal within noise" }
            printf "| `%s` vs `%s` | %s |\n", x, y, verdict
        }
    }' "$scratch/cases" "$scratch"/run{1,2,3}.csv
echo
echo "Measured on: $(uname -m), $(nproc) CPUs, $(g++ --version | head -1), pinned to CPU ${cpu:-none}"
