"""The tables of bench/README.md from three runs of the dispatch benchmark.

Usage: verdicts.py COMPARE_PY RUN1.json RUN2.json RUN3.json

Prints, for each case, the time of one iteration (median over all repetitions,
with its interquartile range and min-max) and the median of each run; then,
for pairs of cases that make the same number of receiver calls, a verdict from
Google Benchmark's compare.py: a case is named faster only where its
Mann-Whitney U test rejects equal times (p < ALPHA) in every run, in the same
direction. Exits 1 if a case reported an error or a case is missing.
"""

import json
import statistics
import subprocess
import sys
import tempfile

ALPHA = 0.01

# Pairs compared, each within a group of cases that make the same number of
# calls per iteration, so that the loop's own overhead is the same on both sides.
PAIRS = [
    ("DirectCall", "ConcreteCommandExecute"),
    ("ConcreteCommandExecute", "ExecuteThroughCommandRef"),
    ("TwoExecutesThroughCommandRefs", "InvokerInvoke"),
    ("InvokerInvoke", "FunctionArrayInvoke"),
    ("InvokerInvoke", "HeapInvokerInvoke"),
    ("InvokerBuildAndInvoke", "FunctionArrayBuildAndInvoke"),
    ("InvokerBuildAndInvoke", "HeapInvokerBuildAndInvoke"),
    ("FunctionArrayBuildAndInvoke", "HeapInvokerBuildAndInvoke"),
]


def load(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def repetitions(run):
    """Case name -> the real time of each repetition, in ns; fails on an error."""
    times = {}
    for bench in run["benchmarks"]:
        if bench.get("error_occurred"):
            sys.exit(f"{bench['name']}: {bench.get('error_message', 'error')}")
        if bench.get("run_type") == "iteration":
            assert bench["time_unit"] == "ns", bench["time_unit"]
            times.setdefault(bench["name"], []).append(bench["real_time"])
    return times


def quartiles(values):
    q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, q3


def compare(compare_py, run_path, baseline, contender):
    """compare.py's U test p-value and the two medians, for one run."""
    with tempfile.NamedTemporaryFile(suffix=".json") as dump:
        subprocess.run(
            [sys.executable, compare_py, "--no-color", "-d", dump.name, "filters", run_path,
             f"^{baseline}(?=_|$)", f"^{contender}(?=_|$)"],
            check=True, stdout=subprocess.DEVNULL)
        report = load(dump.name)
    pvalue = next(b["utest"]["time_pvalue"] for b in report if b["utest"])
    median = next(b for b in report if b.get("aggregate_name") == "median")
    return pvalue, median["measurements"][0]["real_time"], median["measurements"][0]["real_time_other"]


def main():
    compare_py, run_paths = sys.argv[1], sys.argv[2:]
    runs = [repetitions(load(path)) for path in run_paths]
    first = load(run_paths[0])["benchmarks"]
    labels = {b["name"]: b.get("label", "") for b in first}
    # The order in which the benchmark registers its cases, not the random one it ran them in.
    order = sorted(runs[0], key=lambda name: next(b["family_index"] for b in first if b["name"] == name))

    print("| case | time per iteration: median | interquartile range | min-max | median of each run | allocations per iteration |")
    print("|---|---:|---:|---:|---:|---:|")
    for name in order:
        every = [t for run in runs for t in run[name]]
        q1, q3 = quartiles(every)
        each = ", ".join(f"{statistics.median(run[name]):.2f}" for run in runs)
        allocations = labels[name].rsplit(": ", 1)[-1]
        print(f"| `{name}` | {statistics.median(every):.2f} ns | {q1:.2f}-{q3:.2f} ns "
              f"| {min(every):.2f}-{max(every):.2f} ns | {each} ns | {allocations} |")

    print()
    print(f"| comparison | p-value of each run | difference of the medians, each run | verdict (p < {ALPHA} in every run, same direction) |")
    print("|---|---:|---:|---|")
    for baseline, contender in PAIRS:
        if baseline not in order or contender not in order:
            sys.exit(f"no such case: {baseline} or {contender}")
        results = [compare(compare_py, path, baseline, contender) for path in run_paths]
        pvalues = ", ".join(f"{p:.4f}" for p, _, _ in results)
        differences = [other - base for _, base, other in results]
        shown = ", ".join(f"{d:+.2f}" for d in differences)
        significant = all(p < ALPHA for p, _, _ in results)
        if significant and all(d > 0 for d in differences):
            verdict = f"`{baseline}` faster, by {min(differences):.2f}-{max(differences):.2f} ns"
        elif significant and all(d < 0 for d in differences):
            verdict = f"`{contender}` faster, by {-max(differences):.2f}-{-min(differences):.2f} ns"
        else:
            verdict = "not told apart"
        print(f"| `{baseline}` vs `{contender}` | {pvalues} | {shown} ns | {verdict} |")


if __name__ == "__main__":
    main()
