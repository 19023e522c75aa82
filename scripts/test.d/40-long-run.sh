# The long run: 200 SIMA files of 10,000 records converted by tenkova-cli to
# JGD2000 and back through a synthetic grid; every byte outside X and Y and
# every coordinate (within 1 mm) must come back, and the program's peak
# memory must be the same for 20 files as for 200. About a minute on two
# cores. TENKOVA_LONG_RUN="FILES RECORDS" changes the size.
set -euo pipefail
if [ ! -f cli/CMakeLists.txt ]; then echo "long run: skipped, tenkova-cli is not part of this tree yet"; exit 0; fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "${TENKOVA_JOBS:-$(nproc)}" --target tenkova-cli tenkova_long_run
work=$(mktemp -d "${TMPDIR:-/tmp}/tenkova-long-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2086
build/release/tests/hardening/tenkova_long_run build/release/cli/tenkova-cli "$work" ${TENKOVA_LONG_RUN:-200 10000}
