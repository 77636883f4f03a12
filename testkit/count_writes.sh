#!/bin/sh
# Prints how many write system calls PROGRAM makes to file descriptor FD, then,
# on a second line, PROGRAM's exit status; leaves what it wrote there in OUTPUT
# (a scratch file if not given). FD 1: its standard output is OUTPUT. FD 2: its
# standard error is OUTPUT and its standard output is /dev/full, so that every
# write to it fails. Exits with 0 once it has counted, whatever PROGRAM's status.
# Usage: count_writes.sh FD PROGRAM [OUTPUT]
# POSIX sh, which has no pipefail: nothing here is piped.
set -eu
fd=$1
program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
output=${3:-$scratch/out}
calls=write,writev,pwrite64,pwritev,pwritev2
status=0
case $fd in
1) strace -qq -f -e trace="$calls" -o "$scratch/calls" "$program" >"$output" || status=$? ;;
2) strace -qq -f -e trace="$calls" -o "$scratch/calls" "$program" >/dev/full 2>"$output" || status=$? ;;
*) echo "usage: $0 1|2 PROGRAM [OUTPUT]" >&2; exit 2 ;;
esac
[ -s "$scratch/calls" ] || { echo "strace recorded nothing for $program (status $status)" >&2; exit 1; }
grep -cE "^([0-9]+ +)?(write|writev|pwrite64|pwritev2?)\\($fd," "$scratch/calls" || true
echo "$status"
