#include "projection/ZoneOriginTable.h"

#include <array>

#include "common/PlaneZones.h"

namespace tenkova {

namespace {

constexpr std::array<ZoneOrigin, kLastZoneNumber - kFirstZoneNumber + 1> kZoneOriginTable{{
    {330000, 1293000},  // I    長崎・奄美諸島
    {330000, 1310000},  // II   九州
    {360000, 1321000},  // III  山陰
    {330000, 1333000},  // IV   四国
    {360000, 1342000},  // V    山陽
    {360000, 1360000},  // VI   近畿
    {360000, 1371000},  // VII  石川富山岐阜愛知
    {360000, 1383000},  // VIII 新潟長野山梨静岡
    {360000, 1395000},  // IX   関東
    {400000, 1405000},  // X    東北
    {440000, 1401500},  // XI   道南
    {440000, 1421500},  // XII  道央道北
    {440000, 1441500},  // XIII 道東
    {260000, 1420000},  // XIV  小笠原諸島
    {260000, 1273000},  // XV   沖縄
    {260000, 1240000},  // XVI  先島諸島
    {260000, 1310000},  // XVII 大東諸島
    {200000, 1360000},  // XVIII 沖ノ鳥島
    {260000, 1540000},  // XIX  南鳥島
}};

}  // namespace

ZoneOrigin LookupZoneOrigin(std::int16_t zone) {
  if (!IsZoneNumber(zone)) return {};
  return kZoneOriginTable[static_cast<std::size_t>(zone - kFirstZoneNumber)];
}

}  // namespace tenkova
