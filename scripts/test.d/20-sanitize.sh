# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Any report (leak, overflow, use after free, undefined behaviour) aborts the
# test that triggered it, and so fails this step.
set -euo pipefail
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTENKOVA_SANITIZE=ON -DTENKOVA_BUILD_APP=OFF -DTENKOVA_BUILD_TESTS=ON
cmake --build build/asan -j "${TENKOVA_JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build/asan --output-on-failure -j "${TENKOVA_JOBS:-$(nproc)}" --no-tests=error
