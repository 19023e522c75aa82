# The engine against its independent second implementation in Python: every
# slot text, result, method and message of random points must agree.
set -euo pipefail
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target tenkova-cli
python3 tests/reference/engine_reference.py build/release/cli/tenkova-cli tests/fixtures/datum/kanto-hole.par 10000
