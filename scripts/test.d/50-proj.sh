# The comparisons with PROJ, which must run here, not skip: scripts/setup
# installs PROJ. Prints the figures the tests measure.
set -euo pipefail
pkg-config --exists proj || { echo "50-proj: PROJ not found (pkg-config proj); scripts/setup installs libproj-dev"; exit 1; }
cmake -S . -B build/proj -G Ninja -DCMAKE_BUILD_TYPE=Release -DTENKOVA_BUILD_APP=OFF >/dev/null
cmake --build build/proj -j4 --target par2gsb_tests ntv2_hgridshift_tests engine_vs_proj_tests \
  grid_vs_hgridshift_tests chain_vs_cct_tests tenkova-makegrid >/dev/null
status=0
ctest --test-dir build/proj --output-on-failure --no-tests=error -j4 -V \
  -R 'ParToNtv2|Ntv2Hgridshift|ZoneSweep|ThreeParamVsProj|GridShiftVsHgridshift|proj_make_full_grid|ChainVsCct' \
  > build/proj/proj-tests.log 2>&1 || status=$?
grep -E '^[0-9]+: (zone|[IVX]+ |three|grid shift|chain|  forward|  inverse)|tests passed|Failure|FAILED' \
  build/proj/proj-tests.log | sed 's/^[0-9]*: //'
exit $status
