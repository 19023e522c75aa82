# The main job without a display: the demonstration run must convert the
# sample's copy and leave examples/ as it is.
set -euo pipefail
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target tenkova-cli
before=$(sha256sum examples/sample.sim examples/demo.par)
output=$(env -u DISPLAY -u WAYLAND_DISPLAY TENKOVA_BUILD="$PWD/build/release" scripts/main-job)
echo "$output"
grep -q 'sample.sim を変換しました' <<<"$output"
grep -q ': grid 36, fallback 0, failed 0, unchanged 0' <<<"$output"
[ "$(sha256sum examples/sample.sim examples/demo.par)" = "$before" ]
