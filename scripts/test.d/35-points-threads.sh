# The points filter's parallel run under ThreadSanitizer: the tests run the
# instrumented binary, and a race report (on its stderr, with exit status 66)
# makes the parallel run differ from the single-thread one.
set -euo pipefail
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
cmake -S . -B build/tsan-cli -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENKOVA_BUILD_APP=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build/tsan-cli -j "$jobs" --target tenkova-cli cli_tests
build/tsan-cli/tests/cli/cli_tests --gtest_brief=1 --gtest_filter='PointsCommandTest.*:SafeSaveCli.Parallel*'
