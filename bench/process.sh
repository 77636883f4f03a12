#!/usr/bin/env bash
# Whole-process figures of the demo beside a bare program that writes the same
# 413 bytes in one statement: instructions executed (callgrind counts them, so
# they repeat exactly from run to run), heap allocations (memcheck's summary) and
# write system calls when standard output is a file (strace). Both programs are
# built with the release preset (dynamic) and the static preset.
#
# Usage: bench/process.sh   (from anywhere; prints a Markdown table)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for tool in valgrind strace; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool: install Debian's $tool" >&2; exit 1; }
done

for preset in release static; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target commands-demo bare-output >/dev/null
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every valgrind run gets an empty environment, so that nothing of the caller's
# moves the counts.
instructions() {
    env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>"$scratch/cg" >/dev/null
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$scratch/cg"
}
allocations() {
    env -i valgrind "$1" 2>"$scratch/mc" >/dev/null
    sed -n 's/^==[0-9]*==   total heap usage: \([0-9,]*\) allocs.*/\1/p' "$scratch/mc" | tr -d ,
}
writes() {
    local count
    count=$(tests/count_writes.sh "$1" "$scratch/out")
    cmp -s "$scratch/out" tests/golden/demo_output.txt || { echo "$1 did not write the golden text" >&2; exit 1; }
    echo "$count"
}

echo "| build | program | instructions | heap allocations | writes to stdout |"
echo "|---|---|---:|---:|---:|"
for preset in release static; do
    declare -A counted=()
    for program in commands-demo bench/bare-output; do
        binary="build/$preset/$program"
        counted[$program]=$(instructions "$binary")
        # memcheck sees malloc only where it can interpose on the C library's.
        heap=$([[ $preset == static ]] && echo "n/a" || allocations "$binary")
        echo "| $preset | \`$(basename "$program")\` | ${counted[$program]} | $heap | $(writes "$binary") |"
    done
    extra=$((counted[commands-demo] - counted[bench/bare-output]))
    echo "| $preset | difference | $extra ($(awk -v d="$extra" -v b="${counted[bench/bare-output]}" 'BEGIN { printf "%+.2f%%", 100 * d / b }')) | | |"
done
echo
echo "n/a: memcheck cannot see the heap of a statically linked program."
echo "Measured on: $(uname -m), $(nproc) cores, $(g++ --version | head -1), $(valgrind --version)"
