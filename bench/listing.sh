#!/usr/bin/env bash
# Prints the machine code of invoker::invoke for an invoker and commands that the
# compiler cannot see (bench/invoke_listing.cpp), with a note on each
# instruction; fails unless each of the two slots loads its command's vtable
# and calls through it. Reads what GCC and Clang make for x86-64 and AArch64; an
# object of any other kind it cannot read, so it says so and fails.
#
# Usage: bench/listing.sh          builds the release preset's object, from anywhere
#        bench/listing.sh OBJECT   an object file that defines invokeAll(invoker const&)
set -euo pipefail
shopt -s inherit_errexit
object=
(($# > 0)) && object=$(realpath "$1")
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source testkit/step.sh

if [[ -z $object ]]; then
    step cmake --preset release
    step cmake --build --preset release --target invoke-listing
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
    echo "$0: cannot read the machine code of $object (${machine:-not an ELF file});" \
        "it reads x86-64 and AArch64" >&2
    exit 1 ;;
esac
command -v "$objdump" >/dev/null ||
    { echo "$0 needs $objdump for $machine code: install Debian's binutils-aarch64-linux-gnu" >&2; exit 1; }

code=$("$objdump" -d -C --no-show-raw-insn --disassemble='invokeAll(invoker const&)' "$object" |
    grep -E '^ +[0-9a-f]+:' | expand | sed 's/ <[^>]*>$//')
[[ -n $code ]] || { echo "$0: $object defines no invokeAll(invoker const&)" >&2; exit 1; }

# On each architecture a dispatch is the same two steps: load the vtable from the
# command's first word, then call (or jump, for a tail call) through an entry of
# it, read into a register first (GCC) or straight from memory (Clang on x86-64).
# The awk program follows what each register holds, instruction by instruction,
# so that a call through any other loaded address (a devirtualised execute
# calling pFunc, say) does not count, whichever registers the compiler picked.
# Its last line is the two counts.
annotated=$(awk -v arch="$arch" '
    # Splits the operands at the commas that are not inside () or [].
    function operands(text, out,    n, depth, i, c, field) {
        n = 0; depth = 0; field = ""
        for (i = 1; i <= length(text); ++i) {
            c = substr(text, i, 1)
            if (c == "(" || c == "[") ++depth
            if (c == ")" || c == "]") --depth
            if (c == "," && depth == 0) { out[++n] = field; field = ""; continue }
            field = field c
        }
        if (field != "") out[++n] = field
        for (i = 1; i <= n; ++i) gsub(/^ +| +$/, "", out[i])
        return n
    }
    # One name for a register and its 32-bit half, as a write to either is a write to both.
    function reg(r) {
        if (arch == "x86-64") {
            sub(/^%/, "", r)
            if (r ~ /^e[a-z]+$/) r = "r" substr(r, 2)
            if (r ~ /^r[0-9]+d$/) r = substr(r, 1, length(r) - 1)
        } else {
            sub(/^w/, "x", r)
        }
        return r
    }
    function forget(r) { delete holds[reg(r)] }
    # A load of register `dst` from `off`(`base`): the vtable, if base may be a
    # command (not a vtable, not the stack) and off is 0; an entry of the vtable
    # if base holds one; else nothing that is followed.
    function load(dst, base, off, wide) {
        base = reg(base); dst = reg(dst)
        if (holds[base] == "vtable") {
            holds[dst] = "entry"
            note = off == 0 ? "its first entry, execute" : "its entry at " off
        } else if (off == 0 && wide && base !~ /^(rsp|rip|sp)$/) {
            holds[dst] = "vtable"; ++vtables
            note = "the command'"'"'s vtable"
        } else {
            delete holds[dst]
        }
    }
    function dispatch(how) {
        ++dispatches
        note = how == "call" ? "call it: dispatch" : "jump there, a tail call: dispatch"
    }
    {
        line = $0; note = ""
        text = line
        sub(/^ *[0-9a-f]+: */, "", text)
        if (arch == "x86-64") sub(/ *#.*$/, "", text); else sub(/ *\/\/.*$/, "", text) # objdump'"'"'s notes
        op = text; sub(/ .*/, "", op)
        if (op == "notrack" || op == "bnd") { sub(/^[a-z]+ +/, "", text); op = text; sub(/ .*/, "", op) }
        rest = text; sub(/^[^ ]+ */, "", rest)
        delete arg; n = operands(rest, arg)
    }
    arch == "x86-64" {
        sub(/q$/, "", op)
        if (op == "call" || op == "jmp") {
            target = arg[1]
            if (target ~ /^\*(0x[0-9a-f]+)?\(%[a-z0-9]+\)$/) {
                base = target; sub(/^\*[^(]*\(/, "", base); sub(/\)$/, "", base)
                if (holds[reg(base)] == "vtable") {
                    off = target; sub(/^\*/, "", off); sub(/\(.*/, "", off)
                    dispatch(op)
                    note = off == "" ? (op == "call" ? "call its first entry, execute: dispatch" \
                                                     : "jump to its first entry, execute, a tail call: dispatch") \
                                     : note " (its entry at " off ")"
                }
            } else if (target ~ /^\*%[a-z0-9]+$/ && holds[reg(substr(target, 2))] == "entry") {
                dispatch(op)
            }
            if (op == "call") delete holds
        } else if (op == "mov" && n == 2 && arg[1] ~ /^(-?0x[0-9a-f]+)?\(%[a-z0-9]+\)$/ && arg[2] ~ /^%/) {
            base = arg[1]; sub(/^[^(]*\(/, "", base); sub(/\)$/, "", base)
            off = arg[1]; sub(/\(.*/, "", off)
            load(arg[2], base, off == "" || off == "0x0" ? 0 : off, arg[2] ~ /^%r/ && arg[2] !~ /d$/)
        } else if (op == "mov" && n == 2 && arg[1] ~ /^%/ && arg[2] ~ /^%/) {
            if (reg(arg[1]) in holds) holds[reg(arg[2])] = holds[reg(arg[1])]; else forget(arg[2])
        } else if (op != "push" && op != "test" && op != "cmp" && n > 0 && arg[n] ~ /^%/) {
            forget(arg[n])
        }
        if (note == "") {
            if (op == "push")                           note = "save a register to keep the invoker in"
            else if (op == "pop")                       note = "give it back"
            else if (text ~ /^mov +%rdi,%r[a-z0-9]+$/)  note = "keep the invoker"
            else if (text ~ /^mov +0x8\(%r[a-z0-9]+\),%rdi$/)  note = "slot 0: cmds[0]"
            else if (text ~ /^mov +0x10\(%r[a-z0-9]+\),%rdi$/) note = "slot 1: cmds[1]"
            else if (text ~ /^test +%rdi,%rdi$/)        note = "an empty (null) slot?"
            else if (op == "je")                        note = "then skip it"
        }
    }
    arch == "aarch64" {
        if (op == "blr" || op == "br") {
            if (holds[reg(arg[1])] == "entry") dispatch(op == "blr" ? "call" : "jump")
            if (op == "blr") delete holds
        } else if (op == "bl") {
            delete holds
        } else if (op == "ldr" && n == 2 && arg[2] ~ /^\[[a-z0-9]+(, #-?[0-9]+)?\]$/) {
            base = arg[2]; sub(/^\[/, "", base); sub(/[],].*/, "", base)
            off = arg[2]; off = off ~ /#/ ? substr(off, index(off, "#") + 1) : 0; sub(/\]$/, "", off)
            load(arg[1], base, off + 0, arg[1] ~ /^x/)
        } else if (op == "mov" && n == 2 && arg[2] ~ /^[xw][0-9]+$/) {
            if (reg(arg[2]) in holds) holds[reg(arg[1])] = holds[reg(arg[2])]; else forget(arg[1])
        } else if (op ~ /^(ldp|ldr)/) {
            forget(arg[1]); if (op == "ldp") forget(arg[2])
        } else if (op !~ /^(st[a-z0-9]*|cbn?z|tbn?z|cmp|cmn|tst|b|b\..*|ret)$/ && n > 0 && arg[1] ~ /^[xw][0-9]+$/) {
            forget(arg[1])
        }
        if (note == "") {
            if (text ~ /^stp +x29, x30/)               note = "save the frame and the return address"
            else if (text ~ /^ldp +x29, x30/)          note = "give them back"
            else if (text ~ /^str +x19/)               note = "save a register to keep the invoker in"
            else if (text ~ /^ldr +x19, \[sp/)         note = "give it back"
            else if (text ~ /^mov +x19, x0$/)          note = "keep the invoker"
            else if (text ~ /^ldr +x0, \[x[0-9]+, #8\]$/)  note = "slot 0: cmds[0]"
            else if (text ~ /^ldr +x0, \[x[0-9]+, #16\]$/) note = "slot 1: cmds[1]"
            else if (op == "cbz")                      note = "an empty (null) slot? then skip it"
        }
    }
    note == "" { print line; next }
    { printf "%-40s # %s\n", line, note }
    END { print vtables + 0, dispatches + 0 }' <<<"$code")

echo "${annotated%$'\n'*}"
read -r vtables dispatches <<<"${annotated##*$'\n'}"
if [[ $vtables != 2 || $dispatches != 2 ]]; then
    echo "expected each of the two slots to load its command's vtable and call through it;" \
        "found $vtables vtable loads and $dispatches calls through a loaded address ($arch)" >&2
    exit 1
fi
