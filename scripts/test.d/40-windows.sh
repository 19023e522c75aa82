#!/usr/bin/env bash
# The Windows build, tested here: the core, tenkova-cli and the core's tests
# cross-built with mingw-w64 into build/mingw and run under wine; the same
# points converted by the Linux build (build/mingw-host) and by the Windows
# build, compared digit for digit; tenkova-cli of both builds run on a SIMA
# file in a folder with a Japanese name.
set -euo pipefail
root=$(pwd)
cross=$root/build/mingw
host=$root/build/mingw-host
prefix=$cross/wineprefix
wine_run=("$root/cmake/wine-run" --prefix "$prefix")
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# One wine server, and wine's background programs, for the whole step, started
# before anything runs under wine (the build already runs the test programs,
# to list their tests). Started by a test instead, they would keep that
# test's output open, and ctest would wait for it until its timeout
# (cmake/wine-session). The first start also makes the prefix.
start=$(date +%s)
"$root/cmake/wine-session" start --prefix "$prefix"
trap '"$root/cmake/wine-session" stop --prefix "$prefix"' EXIT
echo "40-windows: wine prefix and server ready ($(( $(date +%s) - start )) s)"

cmake -S "$root" -B "$cross" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DTENKOVA_BUILD_APP=OFF
cmake --build "$cross" -j "$jobs"
# A test program under wine once in a while fails to start at all (no
# output, gone in a few milliseconds; seen once in 441 tests, and passing
# when run again): a test that fails is run once more, and fails the step
# only when it fails again.
ctest --test-dir "$cross" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2
# The system's error texts once more as a Japanese Windows gives them: its
# narrow functions would give them in CP932, with a line end.
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "${wine_run[@]}" "$cross/tests/platform/platform_tests.exe" \
  --gtest_filter='ErrorText.*'

# The Linux side of the comparisons: only the programs, no tests.
cmake -S "$root" -B "$host" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTENKOVA_BUILD_APP=OFF
targets=()
[ ! -f "$cross/tests/platform/tenkova-digit-tool.exe" ] || targets+=(tenkova-digit-tool)
[ ! -f "$cross/cli/tenkova-cli.exe" ] || targets+=(tenkova-cli)
[ ${#targets[@]} -eq 0 ] || cmake --build "$host" -j "$jobs" --target "${targets[@]}"

if [ -f "$cross/tests/platform/tenkova-digit-tool.exe" ]; then
  out=$cross/digits
  mkdir -p "$out"
  "$host/tests/platform/tenkova-digit-tool" dump "$out/linux.txt" 10000
  "${wine_run[@]}" "$cross/tests/platform/tenkova-digit-tool.exe" dump "$out/windows.txt" 10000
  echo "40-windows: Linux build against Windows build:"
  "$host/tests/platform/tenkova-digit-tool" compare "$out/linux.txt" "$out/windows.txt"
else
  echo "40-windows: no engine yet, digit comparison skipped"
fi

if [ -f "$cross/cli/tenkova-cli.exe" ]; then
  bash "$root/tests/platform/cli-japanese-path.sh" "$root" "$host/cli/tenkova-cli" "$cross/cli/tenkova-cli.exe" "${wine_run[@]}"
else
  echo "40-windows: no tenkova-cli yet, its runs skipped"
fi

# Nothing of this step outlives it: the server and every program of the
# prefix end here (and through the trap when a command fails).
trap - EXIT
"$root/cmake/wine-session" stop --prefix "$prefix"
echo "40-windows: done"
