#!/usr/bin/env bash
# Prints the machine code that the release build makes of invoker::invoke, for an
# invoker and commands that the compiler cannot see (bench/invoke_listing.cpp),
# with a note on each instruction; fails unless each of the two slots loads its
# command's vtable and calls through it.
#
# Usage: bench/listing.sh   (from anywhere)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v objdump >/dev/null || { echo "$0 needs objdump: install Debian's binutils" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target invoke-listing >/dev/null
object=build/release/bench/CMakeFiles/invoke-listing.dir/invoke_listing.cpp.o

listing=$(objdump -d -C --no-show-raw-insn --disassemble='invokeAll(invoker const&)' "$object" |
    grep -E '^ +[0-9a-f]+:' | expand | sed 's/ <[^>]*>$//' | awk '
    { text = "" }
    /push +%rbx/            { text = "save a register to keep the invoker in" }
    /pop +%rbx/             { text = "give it back" }
    /mov +%rdi,%rbx/        { text = "keep the invoker" }
    /mov +0x8\(%rdi\),%rdi/ { text = "slot 0: cmds[0]" }
    /mov +0x10\(%rbx\),%rdi/ { text = "slot 1: cmds[1]" }
    /test +%rdi,%rdi/       { text = "an empty (null) slot?" }
    /je /                   { text = "then skip it" }
    /mov +\(%rdi\),%rax/    { text = "the command'"'"'s vtable" }
    /call +\*\(%rax\)/      { text = "call its first entry, execute: dispatch" }
    /mov +\(%rax\),%rax/    { text = "its first entry, execute" }
    /jmp +\*%rax/           { text = "jump there, a tail call: dispatch" }
    text == "" { print; next }
    { printf "%-40s # %s\n", $0, text }')

echo "$listing"
# A dispatch loads the vtable from the command's first word, then calls through
# it; a call through anything else (a devirtualised execute calling pFunc, say)
# does not count.
vtables=$(grep -cE 'mov +\(%rdi\),%rax' <<<"$listing" || true)
dispatches=$(grep -cE '(call +\*\(%rax\)|jmp +\*%rax)' <<<"$listing" || true)
if [[ $vtables != 2 || $dispatches != 2 ]]; then
    echo "expected each of the two slots to load its command's vtable and call through it;" \
        "found $vtables vtable loads and $dispatches calls through a loaded address" >&2
    exit 1
fi
