// tenkova-par2gsb [--correction] PARAMETER_FILE NTV2_FILE: writes the
// parameter file's grid (with --correction: a correction grid file's
// horizontal corrections) as NTv2, for comparisons with PROJ's hgridshift.

#include <cstdio>

#include "common/Platform.h"
#include "tools/ParToNtv2.h"

// Reads the whole lattice before the output is opened for writing, so a failed read ends the run
// without reaching WriteNtv2. The exit status is 2 for wrong usage, 1 for a failed read or write
// and 0 on success.
int main(int argc, char** argv) {
  std::vector<std::string> args = tenkova::Utf8Arguments(argc, argv);
  tenkova::ParLayout layout = tenkova::ParLayout::Tky2jgd;
  if (args.size() == 4 && args[1] == "--correction") {
    layout = tenkova::ParLayout::Correction;
    // With the option removed, both forms have the input at args[1] and the output at args[2], and
    // one size check serves them.
    args.erase(args.begin() + 1);
  }
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: tenkova-par2gsb [--correction] PARAMETER_FILE NTV2_FILE\n");
    return 2;
  }
  tenkova::LatticeResult read = tenkova::ReadMeshLattice(tenkova::PathFromUtf8(args[1]), layout);
  if (!read.ok) {
    std::fprintf(stderr, "tenkova-par2gsb: %s\n", read.message.c_str());
    return 1;
  }
  std::string message;
  if (!tenkova::WriteNtv2(read.lattice, tenkova::PathFromUtf8(args[2]), message)) {
    std::fprintf(stderr, "tenkova-par2gsb: %s\n", message.c_str());
    return 1;
  }
  const tenkova::MeshLattice& l = read.lattice;
  // The casts match the counts to %lld whatever their integer type.
  std::printf("%lld records (%lld repeated codes and %lld outside the domain left out), %d x %d nodes\n",
              static_cast<long long>(l.records), static_cast<long long>(l.duplicates),
              static_cast<long long>(l.outside), l.rows, l.columns);
  return 0;
}
