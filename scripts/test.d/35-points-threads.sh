# The parallel runs under ThreadSanitizer: the points filter's and convert's
# (--jobs), the batch rewrite's blocks and the survey's chunks, the grid's
# values by mesh shared by the engines, the report's rows made on the
# blocks and written on a thread of their own, replaced files freed on
# threads of their own, and files forced to the disk while they are written
# (EarlySync's own tests; the rewrite of a file large enough to start it
# takes a minute under the sanitizer and runs in the other steps). The tests
# run the instrumented binaries, and a race report (on stderr, with exit
# status 66) fails the test that caused it or makes the parallel run differ
# from the single-thread one.
set -euo pipefail
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
cmake -S . -B build/tsan-cli -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENKOVA_BUILD_APP=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build/tsan-cli -j "$jobs" --target tenkova-cli cli_tests batch_tests datum_tests common_tests
export TSAN_OPTIONS=halt_on_error=1:exitcode=66
build/tsan-cli/tests/cli/cli_tests --gtest_brief=1 \
  --gtest_filter='PointsCommandTest.*:SafeSaveCli.Parallel*:ConvertJobsTest.*'
build/tsan-cli/tests/batch/batch_tests --gtest_brief=1 --gtest_filter='ParallelRewrite.*:ParallelLedger.*:ChunkCount.*:CsvReportTest.*:BackgroundRelease.*:-ParallelRewrite.Large*'
build/tsan-cli/tests/common/common_tests --gtest_brief=1 --gtest_filter='EarlySync.*'
build/tsan-cli/tests/datum/datum_tests --gtest_brief=1 --gtest_filter='LookupGridShift.ValueBlocks*'
