#!/usr/bin/env bash
# Whole-process figures of the demo beside two baselines that write the same 413
# bytes with no command object: plain-insertions, which makes the demo's own
# eleven insertions into std::cout, and bare-output, which makes one. For each:
# instructions executed (callgrind), heap allocations (memcheck's summary) and
# write system calls when standard output is a file (strace), in the release
# (dynamic) and static builds. Fails if any program's output is not the golden
# text. Prints the two Markdown tables of bench/README.md.
#
# Usage: bench/process.sh   (from anywhere)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for tool in valgrind strace; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool: install Debian's $tool" >&2; exit 1; }
done

for preset in release static; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target commands-demo bare-output plain-insertions >/dev/null
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every valgrind run gets an empty environment, so that the caller's does not
# move the counts (the binary's path still does, by a few instructions).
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
# 1234567 -> 1,234,567; keeps a sign.
grouped() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }
# The demo's extra instructions over a baseline, absolute and relative.
extra() {
    local d=$(($1 - $2))
    printf '%s (%s)' "$(grouped "$(printf '%+d' "$d")")" "$(awk -v d="$d" -v b="$2" 'BEGIN { printf "%+.2f%%", 100 * d / b }')"
}

declare -A counted=()
echo "| build | program | instructions | heap allocations | writes to stdout |"
echo "|---|---|---:|---:|---:|"
for preset in release static; do
    linking=$([[ $preset == static ]] && echo static || echo dynamic)
    for program in commands-demo bench/plain-insertions bench/bare-output; do
        binary="build/$preset/$program"
        counted[$preset/$program]=$(instructions "$binary")
        # memcheck sees malloc only where it can interpose on the C library's.
        heap=$([[ $preset == static ]] && echo "n/a" || allocations "$binary")
        echo "| $linking (\`$preset\`) | \`${program#bench/}\` | $(grouped "${counted[$preset/$program]}") | $heap | $(writes "$binary") |"
    done
done
echo
echo "| build | demo minus plain-insertions | demo minus bare-output |"
echo "|---|---:|---:|"
for preset in release static; do
    demo=${counted[$preset/commands-demo]}
    echo "| \`$preset\` | $(extra "$demo" "${counted[$preset/bench/plain-insertions]}") | $(extra "$demo" "${counted[$preset/bench/bare-output]}") |"
done
echo
echo "n/a: memcheck cannot see the heap of a statically linked program."
echo "Measured on: $(uname -m), $(nproc) CPUs, $(g++ --version | head -1), $(valgrind --version), in $PWD"
