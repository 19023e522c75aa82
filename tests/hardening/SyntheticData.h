#pragma once
// Made-up SIMA files and a made-up TKY2JGD parameter grid for the hardening
// tests and the long run. Nothing here is real survey data.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tenkova::hardening {

// A SIMA file in CP932 with CR LF line ends: header records, then `records`
// A01 records (point names in katakana and kanji, X and Y within
// +-halfWidth metres of the zone origin, heights, trailing fields), with
// other record types among them. seed varies the coordinates.
std::string SimaFile(std::int32_t records, std::uint32_t seed, double halfWidth = 30000.0);

// A parameter file: two header lines, then one row per third-order mesh for
// latitudes [latSouth, latNorth) and longitudes [lonWest, lonEast), degrees,
// with smooth corrections of about +11.6" and -11.8" (near those of the
// Kanto region). Rows in mesh-code order.
std::string GridFile(double latSouth, double latNorth, double lonWest, double lonEast);

// The grid around the origin of zone IX (36N, 139 50'E) that covers every
// point SimaFile makes with the default half width, with margin.
std::string ZoneNineGrid();

// Every file directly in a folder, name to bytes.
using FolderBytes = std::map<std::string, std::string>;
FolderBytes ReadFolder(const std::filesystem::path& folder);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tenkova::hardening
