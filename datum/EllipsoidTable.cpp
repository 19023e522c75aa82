/*
 * Fills the two ellipsoid rows that operator[] picks between by datum.
 */
#include "datum/EllipsoidTable.h"

namespace tenkova {

void EllipsoidTable::Define() {
  rows_[0] = MakeEllipsoid("Bessel", 6377397.155, 299.152813);
  rows_[1] = MakeEllipsoid("GRS-80", 6378137, 298.257222101);
}

}  // namespace tenkova
