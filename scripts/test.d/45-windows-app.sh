#!/usr/bin/env bash
# The window on Windows: Qt for Windows (built once per machine by
# scripts/build-qt-windows, which takes about 40 processor-minutes the first
# time), then tenkova.exe, tenkova-cli.exe and the window's tests cross-built
# into build/mingw-app; the tests under wine on the offscreen platform; the
# installer and the zip (scripts/windows-package); and the installer in a
# fresh wine prefix with the installed programs (tests/windows/installed-program.sh).
set -euo pipefail
root=$(pwd)
build=$root/build/mingw-app
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4

start=$(date +%s)
qt=$("$root/scripts/build-qt-windows" --jobs "$jobs")
echo "45-windows-app: Qt for Windows in $qt ($(( $(date +%s) - start )) s)"

# The build lists the test programs' tests under wine: the prefix and one
# server for the build and the tests first, as in 40-windows.sh.
"$root/cmake/wine-session" start --prefix "$build/wineprefix"
trap '"$root/cmake/wine-session" stop --prefix "$build/wineprefix"' EXIT
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" > "$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target tenkova tenkova-cli app_tests windows_tests tenkova-planted tenkova-planted-style tenkova-load-by-name
# A failed test runs once more, as in 40-windows.sh (a test program under
# wine that once in a while fails to start at all).
ctest --test-dir "$build/tests/app" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2
ctest --test-dir "$build/tests/windows" --output-on-failure --timeout 300 --repeat until-pass:2
# The runs on a display below start wine afresh, with the display.
trap - EXIT
"$root/cmake/wine-session" stop --prefix "$build/wineprefix"
# The window's drawing and layout, its runs on their own thread (stop,
# closing during a run, the gathered messages), the question before a file
# is converted again and 元に戻す (Ctrl+Z), and the results window once
# more on the real Windows platform, with the Windows style and fonts, on a
# virtual display. (The file dialogs are the system's there, which tests
# cannot drive.)
# The prefix's programs end before the display does; a test program that
# has not ended after 10 minutes is stopped (it takes well under a minute).
xvfb-run -a -s "-screen 0 1024x768x24" env WINEPREFIX="$build/wineprefix" WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml=" bash -c 'timeout -k 10 600 /usr/lib/wine/wine64 "$0" -platform windows \
    --gtest_filter="ShownWindowRendering.*:MainWindow.*:WindowRun.*:WindowLedger.*:Results.*:AboutBox.Shows*"; status=$?
    /usr/lib/wine/wineserver -k; exit $status' "$build/tests/app/app_tests.exe" 2>&1 | grep -v '^XGetInputFocus'

"$root/scripts/windows-package" "$build" "$build/package"

# The Linux program that the installed tenkova-cli.exe is compared with.
host=$root/build/mingw-host
cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTENKOVA_BUILD_APP=OFF > /dev/null
cmake --build "$host" -j "$jobs" --target tenkova-cli

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=\([0-9]*\.[0-9]*\).*/\1/p' "$build/CMakeCache.txt")
bash "$root/tests/windows/installed-program.sh" "$root" "$build/package/tenkova-$version-setup.exe" \
  "$build/package/tenkova-$version-windows-x64.zip" "$host/cli/tenkova-cli" "$build/tests/windows" \
  "$build/tests/app/app_tests.exe" "$build/installed"

"$root/cmake/wine-session" stop --prefix "$build/wineprefix"
echo "45-windows-app: done"
