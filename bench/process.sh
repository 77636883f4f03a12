#!/usr/bin/env bash
# Whole-process figures of the demo beside two baselines that write the same 413
# bytes with no command object: plain-insertions, which makes the demo's own
# eleven insertions into std::cout and ends as the demo does, and bare-output,
# which makes one and ends in the shortest sound way (flush; perror on failure).
# For each: instructions executed (callgrind), heap allocations (memcheck's
# summary), write system calls when standard output is a file, and when it is
# /dev/full the writes of the failure line to standard error (strace), in the
# release (dynamic) and static builds. Prints the two Markdown tables of
# bench/README.md. Fails, printing no table, if any program's output is not the
# golden text, its failure line is not the one expected, any count cannot be
# taken, or a build step fails (showing that step's own output); and, after the
# tables, if the release demo runs more than 0.5% more instructions than
# bare-output or imports a library symbol that bare-output does not and that
# the list `mayImport` below does not name.
#
# Usage: bench/process.sh                  (from anywhere) GCC's builds, in
#                                          build/release and build/static
#        bench/process.sh --compiler CXX   the same with CXX, in
#                                          build/release-CXX and build/static-CXX
#        bench/process.sh PROGRAM...       the first table, for programs already built
set -euo pipefail
shopt -s inherit_errexit
usage() { sed -n '/^# Usage:/,/^[^#]/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
compiler=g++
suffix=""
case ${1-} in
-h | --help) usage; exit 0 ;;
--compiler) ;;
-*) { echo "$0: unknown option $1"; usage; } >&2; exit 2 ;;
esac
if [[ ${1-} == --compiler ]]; then
    (($# == 2)) || { echo "usage: $0 --compiler CXX" >&2; exit 2; }
    compiler=$2
    suffix="-${compiler##*/}"
    shift 2
fi
programs=()
for program in "$@"; do
    programs+=("$(realpath -- "$program")")
done
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source testkit/step.sh

for tool in valgrind strace nm "$compiler"; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool: install Debian's $tool" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A program that fails while it is measured fails the script, with what the
# tool saw.
failed() {
    echo "$1 failed $2" >&2
    cat "$3" >&2
}
# Every valgrind run gets an empty environment, so that the caller's does not
# move the counts (the binary's path still does, by a few instructions).
instructions() {
    local count
    env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>"$scratch/cg" >/dev/null ||
        { failed "$1" "under callgrind" "$scratch/cg"; return 1; }
    count=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$scratch/cg")
    [[ $count =~ ^[0-9]+$ ]] || { echo "$1: callgrind gave no instruction count" >&2; return 1; }
    echo "$count"
}
allocations() {
    local count
    env -i valgrind "$1" 2>"$scratch/mc" >/dev/null ||
        { failed "$1" "under memcheck" "$scratch/mc"; return 1; }
    count=$(sed -n 's/^==[0-9]*==   total heap usage: \([0-9,]*\) allocs.*/\1/p' "$scratch/mc" | tr -d ,)
    [[ $count =~ ^[0-9]+$ ]] || { echo "$1: memcheck gave no allocation count" >&2; return 1; }
    echo "$count"
}
writes() {
    local counted count status
    counted=$(testkit/count_writes.sh 1 "$1" "$scratch/out")
    count=${counted%%$'\n'*}
    status=${counted#*$'\n'}
    [[ $status == 0 ]] || { echo "$1 exited with $status" >&2; return 1; }
    cmp -s "$scratch/out" tests/golden/demo_output.txt || { echo "$1 did not write the golden text" >&2; return 1; }
    echo "$count"
}
# With standard output on /dev/full, the one line that says so, in one write.
failure_writes() {
    local counted count status name
    counted=$(testkit/count_writes.sh 2 "$1" "$scratch/err")
    count=${counted%%$'\n'*}
    status=${counted#*$'\n'}
    [[ $status == 1 ]] || { echo "$1 exited with $status, not 1, when its output failed" >&2; return 1; }
    name=$(basename "$1")
    printf '%s: write error: No space left on device\n' "$name" >"$scratch/expected"
    cmp -s "$scratch/err" "$scratch/expected" || {
        echo "$1 did not report a full standard output as: $(<"$scratch/expected")" >&2
        echo "it wrote, byte by byte:" >&2
        od -An -c "$scratch/err" >&2
        return 1
    }
    echo "$count"
}
# 1234567 -> 1,234,567; keeps a sign.
grouped() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }
# The demo's extra instructions over a baseline, absolute and relative.
extra() {
    local d=$(($1 - $2)) signed relative
    signed=$(grouped "$(printf '%+d' "$d")")
    relative=$(awk -v d="$d" -v b="$2" 'BEGIN { printf "%+.2f%%", 100 * d / b }')
    printf '%s (%s)' "$signed" "$relative"
}

# One row: instructions, allocations (n/a where memcheck cannot see the heap)
# and writes, each taken before anything is printed.
declare -A counted=()
row() {
    local label=$1 binary=$2 name=$3 heap=n/a count written reported
    count=$(instructions "$binary")
    [[ $label == static* ]] || heap=$(allocations "$binary")
    written=$(writes "$binary")
    reported=$(failure_writes "$binary")
    counted[$binary]=$count
    rows+=("| $label | \`$name\` | $(grouped "$count") | $heap | $written | $reported |")
}
header='| build | program | instructions | heap allocations | writes to stdout | writes to stderr, stdout full |
|---|---|---:|---:|---:|---:|'
rows=()

if ((${#programs[@]} > 0)); then
    for binary in "${programs[@]}"; do
        row "as built" "$binary" "$(basename "$binary")"
    done
    echo "$header"
    printf '%s\n' "${rows[@]}"
    exit 0
fi

for preset in release static; do
    step cmake --preset "$preset" -B "build/$preset$suffix" -DCMAKE_CXX_COMPILER="$compiler"
    step cmake --build "build/$preset$suffix" --target commands-demo bare-output plain-insertions
done
for preset in release static; do
    linking=dynamic
    [[ $preset == static ]] && linking=static
    for program in commands-demo bench/plain-insertions bench/bare-output; do
        row "$linking (\`$preset\`)" "build/$preset$suffix/$program" "${program#bench/}"
    done
done
comparisons=()
for preset in release static; do
    demo=${counted[build/$preset$suffix/commands-demo]}
    plain=$(extra "$demo" "${counted[build/$preset$suffix/bench/plain-insertions]}")
    bare=$(extra "$demo" "${counted[build/$preset$suffix/bench/bare-output]}")
    comparisons+=("| \`$preset\` | $plain | $bare |")
done

echo "$header"
printf '%s\n' "${rows[@]}"
echo
echo "| build | demo minus plain-insertions | demo minus bare-output |"
echo "|---|---:|---:|"
printf '%s\n' "${comparisons[@]}"
echo
echo "n/a: memcheck cannot see the heap of a statically linked program."
echo "Measured on: $(uname -m), $(nproc) CPUs, $("$compiler" --version | head -1), $(valgrind --version), in $PWD"

# What the success path may pay for the command objects and the failure line,
# in the dynamic build: at most 0.5% more instructions than bare-output, which
# ends as soundly, and no library symbol beyond bare-output's (built by the same
# compiler) but these, by name, whatever their version:
mayImport=(
    # the type information of command, globCall and mgrCall refers to these
    _ZTVN10__cxxabiv117__class_type_infoE _ZTVN10__cxxabiv120__si_class_type_infoE
    # the failure line: the reason in words, and the one call that writes it;
    # Clang reaches stderr through the symbol itself, where GCC copies it into
    # the program
    __errno_location strerror fprintf stderr
    # the receivers' lines, each inserted as a const char*: GCC's copy of that
    # operator<< measures the text and, for a null pointer, sets the stream's state
    strlen _ZNSt9basic_iosIcSt11char_traitsIcEE5clearESt12_Ios_Iostate
)
release=build/release$suffix
demo=${counted[$release/commands-demo]}
bare=${counted[$release/bench/bare-output]}
if ((demo * 1000 > bare * 1005)); then
    echo "$0: the release demo runs $(extra "$demo" "$bare") instructions over bare-output; at most +0.5% is allowed" >&2
    exit 1
fi
# The library symbols that program $1 imports, by name, one a line, sorted.
imports() {
    local listed
    listed=$(nm -D --undefined-only "$1") || { echo "$0: nm cannot read $1" >&2; return 1; }
    awk '{ sub(/@.*/, "", $NF); print $NF }' <<<"$listed" | LC_ALL=C sort -u
}
demo_imports=$(imports "$release/commands-demo")
bare_imports=$(imports "$release/bench/bare-output")
[[ -n $demo_imports && -n $bare_imports ]] || { echo "$0: nm found no imports to compare" >&2; exit 1; }
unexpected=()
while IFS= read -r symbol; do
    allowed=0
    for name in "${mayImport[@]}"; do
        [[ $symbol == "$name" ]] && allowed=1
    done
    ((allowed == 1)) || unexpected+=("$symbol")
done < <(LC_ALL=C comm -23 <(echo "$demo_imports") <(echo "$bare_imports"))
if ((${#unexpected[@]} > 0)); then
    echo "$0: the release demo imports what bare-output does not and mayImport does not name:" >&2
    printf '  %s\n' "${unexpected[@]}" >&2
    echo "add a name to mayImport only with the reason the demo needs it" >&2
    exit 1
fi
