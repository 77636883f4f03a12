#!/usr/bin/env bash
# Builds each PRESET in two clones of this repository's HEAD, twice: in the
# build folder the preset names inside each clone, and in a build folder
# outside it (cmake -B). Fails unless, for each of the two pairs, every
# program, library and object file that the two builds made is byte for byte
# the same. Only CMake's own probes are left out: the compiler identification
# in CMakeFiles/<version>/ and try_compile's scratch folders. The clones and
# the outside folders sit at paths of different lengths that hold what a path
# can trip a build with (spaces, c++, parentheses, brackets, $, letters outside
# ASCII), so that a run also proves that the project builds there.
# Each preset is built optimised (Release): only an optimised build maps its
# folders away, since a Debug build keeps them for the debugger.
# Usage: tests/gates/reproducible.sh [PRESET...]   (from anywhere)
# Without a PRESET it checks the builds that CI holds to this, listed below;
# the cross preset builds for COMMANDS_TARGET_TRIPLE (AArch64 unless set).
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
presets=("$@")
((${#presets[@]} > 0)) || presets=(default release mingw cross)
export COMMANDS_TARGET_TRIPLE="${COMMANDS_TARGET_TRIPLE:-aarch64-linux-gnu}"

source testkit/step.sh

# The files to compare, relative to build folder $1, one a line, sorted.
made() {
    (cd "$1" && find . -type d \( -path '*/CMakeFiles/[0-9]*' -o -path '*/CMakeFiles/CMakeScratch' \
        -o -path '*/CMakeFiles/CMakeTmp' \) -prune -o -type f \( -perm -u+x -o -name '*.o' \
        -o -name '*.obj' -o -name '*.a' -o -name '*.so' -o -name '*.so.*' -o -name '*.dll' \) -print |
        LC_ALL=C sort)
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
first="$scratch/my c++ (ü) [1] \$x/commands"
second="$scratch/another much longer c++ path (é ß) [two] \$HOME/the second clone"
for clone in "$first" "$second"; do
    mkdir -p "$clone"
    step git clone -q . "$clone"
done

outside=("$scratch/build outside (ü) [1] \$x" "$scratch/a longer build folder, elsewhere (é ß) [two] \$HOME")

# Compares the builds in folders $2 and $3, made by preset $1 from the first
# and the second clone, as the pair named $4; fails if they differ.
compare() {
    local preset=$1 one=$2 other=$3 pair=$4 built others differ=0 count=0 detail
    built=$(made "$one")
    [[ -n $built ]] || { echo "$preset, $pair: the build made nothing to compare" >&2; return 1; }
    others=$(made "$other")
    if [[ $built != "$others" ]]; then
        echo "$preset, $pair: the two builds made different sets of files:" >&2
        diff <(echo "$built") <(echo "$others") | sed -n 's/^</  only in the first:/p; s/^>/  only in the second:/p' >&2 || true
        differ=1
    fi
    while IFS= read -r file; do
        [[ -f $other/$file ]] || continue
        count=$((count + 1))
        if ! detail=$(cmp -- "$one/$file" "$other/$file" 2>&1); then
            echo "$preset, $pair: $file differs between the two (${detail##*differ: })" >&2
            differ=$((differ + 1))
        fi
    done <<<"$built"
    ((differ == 0)) || return 1
    echo "$preset, $pair: all $count files are the same in both"
}

optimised=(-DCMAKE_BUILD_TYPE=Release)
status=0
for preset in "${presets[@]}"; do
    for clone in "$first" "$second"; do
        (cd "$clone" && step cmake --preset "$preset" -B "build/$preset" "${optimised[@]}" && step cmake --build "build/$preset")
    done
    compare "$preset" "$first/build/$preset" "$second/build/$preset" "build folders inside the clones" || status=1
    for index in 0 1; do
        clones=("$first" "$second")
        build=${outside[index]}/$preset
        (cd "${clones[index]}" && step cmake --preset "$preset" -B "$build" "${optimised[@]}" && step cmake --build "$build")
    done
    compare "$preset" "${outside[0]}/$preset" "${outside[1]}/$preset" "build folders outside the clones" || status=1
done
exit "$status"
