#!/usr/bin/env bash
# Builds each PRESET in two clones of this repository's HEAD at paths of
# different lengths and fails unless every program, library and object file
# that the two builds made is byte for byte the same.
# Usage: tests/reproducible.sh PRESET...   (from anywhere; default: default release)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "${BASH_SOURCE[0]}")/.."
presets=("$@")
((${#presets[@]} > 0)) || presets=(default release)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
first=$scratch/a
second=$scratch/a-much-longer-path/for-the-second-clone
for clone in "$first" "$second"; do
    git clone -q . "$clone"
done

status=0
for preset in "${presets[@]}"; do
    for clone in "$first" "$second"; do
        (cd "$clone" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" >/dev/null)
    done
    # What the build made of this project's sources, not CMake's own probes.
    built=$(cd "$first/build/$preset" &&
        find . -path ./CMakeFiles -prune -o -type f \( -perm -u+x -o -name '*.o' -o -name '*.a' \) -print | sort)
    [[ -n $built ]] || { echo "$preset: the build made nothing to compare" >&2; exit 1; }
    count=0 differ=0
    while IFS= read -r file; do
        count=$((count + 1))
        if ! cmp -s "$first/build/$preset/$file" "$second/build/$preset/$file"; then
            echo "$preset: $file differs between the two clones" >&2
            differ=$((differ + 1))
        fi
    done <<<"$built"
    if ((differ > 0)); then
        status=1
    else
        echo "$preset: all $count files are the same in both clones"
    fi
done
exit "$status"
