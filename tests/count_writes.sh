#!/bin/sh
# Prints how many write system calls PROGRAM makes to its standard output when
# that is a file, and leaves what it wrote in OUTPUT (a scratch file if not given).
# Usage: count_writes.sh PROGRAM [OUTPUT]
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
strace -qq -f -e trace=write,writev,pwrite64,pwritev,pwritev2 -o "$scratch/calls" "$1" >"${2:-$scratch/out}"
grep -cE '^([0-9]+ +)?(write|writev|pwrite64|pwritev2?)\(1,' "$scratch/calls" || true
