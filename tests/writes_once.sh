#!/bin/sh
# The program's whole text must leave in one write when standard output is a
# file: no std::endl, no flush. Usage: writes_once.sh PROGRAM
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
strace -qq -f -e trace=write,writev -o "$scratch/calls" "$1" >"$scratch/out"
writes=$(grep -cE '^([0-9]+ +)?writev?\(1,' "$scratch/calls" || true)
echo "$writes write(s) to standard output"
test "$writes" -eq 1
