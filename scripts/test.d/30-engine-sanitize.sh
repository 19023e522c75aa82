# The geodesy engine's tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cmake -S . -B build/asan-engine -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTENKOVA_SANITIZE=ON -DTENKOVA_BUILD_APP=OFF
cmake --build build/asan-engine --target projection_tests datum_tests tools_tests
for test in projection/projection_tests datum/datum_tests tools/tools_tests; do
  "build/asan-engine/tests/$test" --gtest_brief=1
done
