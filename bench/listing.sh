#!/usr/bin/env bash
# Prints the machine code of invoker::invoke for an invoker and commands that the
# compiler cannot see (bench/invoke_listing.cpp), with a note on each
# instruction; fails unless each of the two slots loads its command's vtable
# and calls through it. Reads x86-64 and AArch64; for any other architecture it
# says that it checks nothing, and passes.
#
# Usage: bench/listing.sh          builds the release preset's object, from anywhere
#        bench/listing.sh OBJECT   an object file that defines invokeAll(invoker const&)
set -euo pipefail
shopt -s inherit_errexit
object=
(($# > 0)) && object=$(realpath "$1")
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ -z $object ]]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target invoke-listing >/dev/null
    object=build/release/bench/CMakeFiles/invoke-listing.dir/invoke_listing.cpp.o
fi
[[ -f $object ]] || { echo "$0: no object file $object" >&2; exit 1; }
for tool in objdump readelf; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool: install Debian's binutils" >&2; exit 1; }
done

# readelf reads the header of an ELF file of any architecture; the host's own
# objdump disassembles only the host's.
machine=$(readelf -h "$object" 2>/dev/null | sed -n 's/^ *Machine: *//p' || true)
case $machine in
*X86-64) arch=x86-64 objdump=objdump ;;
AArch64) arch=aarch64 objdump=aarch64-linux-gnu-objdump ;;
*)
    # The host's objdump may not even disassemble it: say so, and pass.
    echo "$0: does not read the machine code of $object (${machine:-not an ELF file}), so it checks nothing" >&2
    exit 0 ;;
esac
command -v "$objdump" >/dev/null ||
    { echo "$0 needs $objdump for $machine code: install Debian's binutils-aarch64-linux-gnu" >&2; exit 1; }

code=$("$objdump" -d -C --no-show-raw-insn --disassemble='invokeAll(invoker const&)' "$object" |
    grep -E '^ +[0-9a-f]+:' | expand | sed 's/ <[^>]*>$//')
[[ -n $code ]] || { echo "$0: $object defines no invokeAll(invoker const&)" >&2; exit 1; }

# On each architecture a dispatch is the same two steps: load the vtable from the
# command's first word, then call (or jump, for a tail call) through an address
# loaded from it. A call of anything else, a devirtualised execute calling pFunc
# say, does not count.
case $arch in
x86-64)
    vtable='mov +\(%rdi\),%rax'
    dispatch='(call +\*\(%rax\)|jmp +\*%rax)'
    notes='
    /push +%rbx/             { text = "save a register to keep the invoker in" }
    /pop +%rbx/              { text = "give it back" }
    /mov +%rdi,%rbx/         { text = "keep the invoker" }
    /mov +0x8\(%rdi\),%rdi/  { text = "slot 0: cmds[0]" }
    /mov +0x10\(%rbx\),%rdi/ { text = "slot 1: cmds[1]" }
    /test +%rdi,%rdi/        { text = "an empty (null) slot?" }
    /je /                    { text = "then skip it" }
    /mov +\(%rdi\),%rax/     { text = "the command'"'"'s vtable" }
    /call +\*\(%rax\)/       { text = "call its first entry, execute: dispatch" }
    /mov +\(%rax\),%rax/     { text = "its first entry, execute" }
    /jmp +\*%rax/            { text = "jump there, a tail call: dispatch" }' ;;
aarch64)
    vtable='ldr +x[0-9]+, \[x0\]$'
    dispatch='(blr|br) +x[0-9]+$'
    notes='
    /stp +x29, x30/           { text = "save the frame and the return address" }
    /ldp +x29, x30/           { text = "give them back" }
    /str +x19/                { text = "save a register to keep the invoker in" }
    /ldr +x19, \[sp/          { text = "give it back" }
    /mov +x19, x0/            { text = "keep the invoker" }
    /ldr +x0, \[x0, #8\]/     { text = "slot 0: cmds[0]" }
    /ldr +x0, \[x19, #16\]/   { text = "slot 1: cmds[1]" }
    /cbz +x0/                 { text = "an empty (null) slot? then skip it" }
    /ldr +x[0-9]+, \[x0\]$/   { text = "the command'"'"'s vtable" }
    /ldr +x1, \[x1\]$/        { text = "its first entry, execute" }
    /blr +x[0-9]+$/           { text = "call it: dispatch" }
    /br +x[0-9]+$/            { text = "jump there, a tail call: dispatch" }' ;;
esac

awk "{ text = \"\" } $notes"'
    text == "" { print; next }
    { printf "%-40s # %s\n", $0, text }' <<<"$code"

vtables=$(grep -cE "$vtable" <<<"$code" || true)
dispatches=$(grep -cE "$dispatch" <<<"$code" || true)
if [[ $vtables != 2 || $dispatches != 2 ]]; then
    echo "expected each of the two slots to load its command's vtable and call through it;" \
        "found $vtables vtable loads and $dispatches calls through a loaded address ($arch)" >&2
    exit 1
fi
