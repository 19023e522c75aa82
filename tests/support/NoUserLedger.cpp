// Linked into every test program: the programs a test runs (and the run
// inside the test itself) keep no ledger of conversions and never read the
// user's, so that tests that convert the same contents do not guard each
// other. The ledger's own tests name a folder of their own (--ledger).

#include <cstdlib>

#include "common/CachePlatform.h"

namespace {

const bool kLedgerOff = [] {
#ifdef _WIN32
  return ::_putenv_s(tenkova::kLedgerFolderVariable, tenkova::kNoLedger) == 0;
#else
  return ::setenv(tenkova::kLedgerFolderVariable, tenkova::kNoLedger, 1) == 0;
#endif
}();

}  // namespace
