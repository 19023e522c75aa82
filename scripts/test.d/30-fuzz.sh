# Builds the libFuzzer targets with clang and runs each one briefly, from its
# committed seeds (fuzz/corpus/<name>, which every target has, and fixtures
# of its kind) and a scratch corpus under build/fuzz.
# A crash, a broken property, a leak, undefined behaviour or an input slower
# than the timeout fails the step; the input is kept in build/fuzz/findings.
# TENKOVA_FUZZ_SECONDS sets the time per target (default 20).
set -euo pipefail
seconds=${TENKOVA_FUZZ_SECONDS:-20}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTENKOVA_FUZZ=ON -DTENKOVA_BUILD_TESTS=OFF -DTENKOVA_BUILD_APP=OFF >/dev/null
cmake --build build/fuzz -j "${TENKOVA_JOBS:-$(nproc)}" --target tenkova_fuzzers
mkdir -p build/fuzz/findings
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=0
total=0
for exe in build/fuzz/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  scratch=build/fuzz/corpus/$name
  mkdir -p "$scratch"
  log=build/fuzz/$name.log
  # Every target has its committed seeds, fuzz/corpus/<name>.
  seeds=("fuzz/corpus/$name")
  # The test fixtures are seeds too, where they are the target's kind of input.
  case $name in
    parameter_file) seeds+=(tests/fixtures/cli tests/fixtures/app) ;;
    line_reader) seeds+=(tests/fixtures/app) ;;
  esac
  for d in "${seeds[@]}"; do [ -d "$d" ] || { echo "fuzz: seed folder $d is missing"; exit 1; }; done
  if "$exe" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
       -print_final_stats=1 -artifact_prefix=build/fuzz/findings/"$name"- \
       "$scratch" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    total=$((total + ${runs:-0}))
    echo "fuzz $name: ${runs:-?} inputs, no finding"
  else
    failed=1
    echo "fuzz $name: FINDING (log $log)"
    tail -40 "$log"
  fi
done
echo "fuzz: $total inputs in all"
exit $failed
