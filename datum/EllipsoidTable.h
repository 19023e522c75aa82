#pragma once
// EllipsoidTable: the two reference ellipsoids, indexed by DatumIndex.

#include <array>
#include <cstdint>

#include "projection/Ellipsoid.h"

namespace tenkova {

// DatumIndex: which datum, 1 the Tokyo datum (Bessel), 2 JGD2000 (GRS-80).
enum class DatumIndex : std::int16_t { Tokyo = 1, Jgd2000 = 2 };

class EllipsoidTable {
 public:
  // Empty: every field 0 until Define.
  EllipsoidTable() = default;

  // Bessel (Tokyo datum) and GRS-80 (JGD2000), with flattening and e^2
  // computed from 1/f.
  void Define();

  const Ellipsoid& operator[](DatumIndex datum) const {
    return rows_[datum == DatumIndex::Tokyo ? 0 : 1];
  }

 private:
  std::array<Ellipsoid, 2> rows_{};
};

}  // namespace tenkova
