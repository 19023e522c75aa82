/*
 * Turns a text grid of values at mesh corners into an NTv2 file in two steps: ReadMeshLattice
 * fills a MeshLattice, and WriteNtv2 encodes it. Reading first gathers the accepted records in a
 * list, because the extent of the lattice is not known until the last line, and then places them
 * in dense arrays whose gaps stay NaN. Writing builds the whole file in memory through Ntv2Writer
 * before the output is opened. Bad input and failed file access come back as a message.
 */
#include "tools/ParToNtv2.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "common/LineReader.h"
#include "common/NumberText.h"
#include "common/Platform.h"
#include "datum/EllipsoidTable.h"
#include "datum/MeshCode.h"
#include "datum/Territory.h"

namespace tenkova {
namespace {

// Cell size of a third-order mesh, seconds of arc (30" and 45").
constexpr double kLatStepSeconds = 3600.0 / kMeshRowsPerDegree;
constexpr double kLonStepSeconds = 3600.0 / kMeshColumnsPerDegree;

// The lattice indices the engine can reach: its lookups take points of the
// territory, and a point on the north or east bound needs the corners one
// step beyond it.
constexpr std::int32_t kSouthmostRow = kTerritorySouth * kMeshRowsPerDegree;
// With 120 rows per degree a point at 46 N lies on row 5520, and its cell's upper corners on row
// 5521, hence the 1.
constexpr std::int32_t kNorthmostRow = kTerritoryNorth * kMeshRowsPerDegree + 1;
constexpr std::int32_t kWestmostColumn = kTerritoryWest * kMeshColumnsPerDegree;
constexpr std::int32_t kEastmostColumn = kTerritoryEast * kMeshColumnsPerDegree + 1;

// One accepted line of the file. MeshNode sets the indices and leaves the values 0 for its caller
// to fill in.
struct Record {
  std::int32_t row;     // the mesh's south-west corner on the lattice of
  std::int32_t column;  // mesh corners (datum/MeshCode.h)
  float dB;
  float dL;
  float dH;
};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Splits a record line into its fields; at most five are kept, enough to
// tell four from more.
std::size_t SplitFields(std::string_view line, std::string_view (&fields)[5]) {
  // A run of separators counts as one, so "a, b" and "a,,b" both give two fields and an empty
  // field cannot occur. The fields are views into the line and last no longer than its text.
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < line.size() && count < 5) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    fields[count++] = line.substr(start, i - start);
  }
  return count;
}

// A third-order mesh code as the lattice indices of its south-west corner.
std::optional<Record> MeshNode(std::string_view code) {
  // Eight digits are at most 99,999,999, which fits the 32-bit value. The check on end below
  // refuses trailing characters, as in "5339abcd", and the check for a negative value refuses a
  // leading minus sign.
  if (code.empty() || code.size() > 8) return std::nullopt;
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
  if (error != std::errc() || end != code.data() + code.size() || value < 0) return std::nullopt;
  const std::optional<MeshCorner> corner = CornerOfMeshCode(value);
  if (!corner) return std::nullopt;
  return Record{corner->row, corner->column, 0, 0, 0};
}

// A correction grid's record: an eight-digit mesh code and one to three
// numbers; the values as dB, dL, dH (the ones the file lacks left 0).
std::optional<Record> CorrectionRecord(const std::string_view (&fields)[5], std::size_t count, int& columns);

std::optional<float> Correction(std::string_view field) {
  std::optional<double> value = ParseNumber(field);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);  // the nearest float, as the grid stores it
}

std::optional<Record> CorrectionRecord(const std::string_view (&fields)[5], std::size_t count, int& columns) {
  // The exact length of eight keeps a header line that starts with a shorter number from passing
  // as a record. A count of 5 means five fields or more.
  if (count < 2 || count > 4 || fields[0].size() != 8) return std::nullopt;
  std::optional<Record> node = MeshNode(fields[0]);
  if (!node) return std::nullopt;
  float values[3] = {0, 0, 0};
  for (std::size_t k = 1; k < count; ++k) {
    const std::optional<float> v = Correction(fields[k]);
    if (!v) return std::nullopt;
    values[k - 1] = *v;
  }
  // Set only once the whole line has been read as a record; on a refusal the caller's value stays
  // as it was.
  columns = static_cast<int>(count) - 1;
  // A single number is a height, not dB: "54390400 0.5" gives dH = 0.5 and leaves dB and dL at 0.
  if (columns == 1) {
    node->dH = values[0];
  } else {
    node->dB = values[0];
    node->dL = values[1];
    node->dH = values[2];
  }
  return node;
}

// Little-endian NTv2 records of 16 bytes: an 8-character name and a value.
class Ntv2Writer {
 public:
  void Text(const char* name, std::string_view value) {
    Text8(name);
    Text8(value);
  }
  // The value takes four bytes, and four zero bytes fill the record up to 16.
  void Integer(const char* name, std::int32_t value) {
    Text8(name);
    Put(static_cast<std::uint32_t>(value), 4);
    Put(0, 4);
  }
  void Double(const char* name, double value) {
    Text8(name);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bits, 8);
  }
  void End() {
    Text8("END");
    Put(0, 8);
  }
  // Has no name in front: four floats in a row make up the 16-byte record of one node.
  void Float(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bits, 4);
  }
  const std::vector<char>& Bytes() const { return bytes_; }
  void Reserve(std::size_t size) { bytes_.reserve(size); }

 private:
  // text blank-padded (or cut) to 8 characters
  void Text8(std::string_view text) {
    // Names and texts are not zero-terminated: "TKY2JGD" gets one blank, and an empty text becomes
    // eight.
    char padded[8];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, text.data(), std::min<std::size_t>(text.size(), 8));
    bytes_.insert(bytes_.end(), padded, padded + 8);
  }
  // Shifting takes the lowest byte first whatever the byte order of the machine: 11 in four bytes
  // becomes 0B 00 00 00.
  void Put(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  std::vector<char> bytes_;
};

}  // namespace

// Each early return leaves ok false and sets the message; the returns inside the loop close the
// file themselves.
LatticeResult ReadMeshLattice(const std::filesystem::path& path, ParLayout layout) {
  LatticeResult result;
  const std::string name = PathToUtf8(path);
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    result.message = name + ": " + ErrorText(errno);
    return result;
  }
  std::vector<Record> records;
  std::unordered_set<std::int64_t> seen;
  LineReader reader(file);
  std::string_view line;
  std::int64_t lineNumber = 0;
  std::int64_t duplicates = 0;
  std::int64_t outside = 0;
  // 0 means that no record has been found yet, so lines that fail to parse still count as header.
  // The parameter file has a fixed layout and starts at 2.
  int columns = layout == ParLayout::Tky2jgd ? 2 : 0;  // a correction grid's: from its first record
  while (reader.Next(line)) {
    ++lineNumber;
    if (reader.TooLong()) {  // cut by the reader: its numbers would not be the file's
      std::fclose(file);
      result.message = name + ", line " + std::to_string(lineNumber) + ": longer than any record";
      return result;
    }
    // Skipped by position, whatever they hold; a blank line among the first two counts as a header
    // line.
    if (layout == ParLayout::Tky2jgd && lineNumber <= 2) continue;  // the two header lines
    std::string_view fields[5];
    const std::size_t count = SplitFields(line, fields);
    std::optional<Record> node;
    if (layout == ParLayout::Tky2jgd) {
      if (count == 0) continue;  // blank line
      std::optional<float> dB = count == 3 ? Correction(fields[1]) : std::nullopt;
      std::optional<float> dL = count == 3 ? Correction(fields[2]) : std::nullopt;
      node = count == 3 ? MeshNode(fields[0]) : std::nullopt;
      if (node && dB && dL) {
        node->dB = *dB;
        node->dL = *dL;
      } else {
        node.reset();
      }
    } else {
      int recordColumns = 0;
      node = CorrectionRecord(fields, count, recordColumns);
      // This test has to come before the one for blank lines and the one for the column count: up
      // to the first record a line that does not parse is header, after it the same line is an
      // error.
      if (columns == 0 && !node) continue;  // a header line
      if (count == 0) continue;             // blank line
      if (columns == 0) columns = recordColumns;
      // The first record sets the count: after one with three values, a line with two is refused.
      if (node && recordColumns != columns) node.reset();
    }
    if (!node) {
      std::fclose(file);
      result.message = name + ", line " + std::to_string(lineNumber) +
                       (layout == ParLayout::Tky2jgd ? ": not a record of mesh code, dB and dL"
                                                     : ": not a record of mesh code and the file's values");
      return result;
    }
    // Tested before the duplicates, so a repeated mesh outside the bounds counts as outside each
    // time and never enters seen.
    if (node->row < kSouthmostRow || node->row > kNorthmostRow || node->column < kWestmostColumn ||
        node->column > kEastmostColumn) {
      ++outside;
      continue;
    }
    // Columns inside the bounds stay far below 1,000,000, so no two corners share a key. Row 4320,
    // column 11160 gives 4320011160, which needs 64 bits.
    const std::int64_t key = static_cast<std::int64_t>(node->row) * 1000000 + node->column;
    if (!seen.insert(key).second) {
      ++duplicates;
      continue;  // the first row of a mesh code holds its value
    }
    records.push_back(*node);
  }
  const bool failed = reader.Failed();
  // Kept before fclose, which may change errno.
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    result.message = name + ": " + ErrorText(readError);
    return result;
  }
  // The bounds below start from the first record, so an empty list has to end here. The message
  // tells a file whose records all lie outside from one that has none.
  if (records.empty()) {
    result.message = name + (outside ? ": no record inside " + std::to_string(kTerritorySouth) + "-" +
                                           std::to_string(kTerritoryNorth) + " N, " + std::to_string(kTerritoryWest) +
                                           "-" + std::to_string(kTerritoryEast) + " E"
                             : layout == ParLayout::Tky2jgd ? std::string(": no record after the two header lines")
                                                            : std::string(": no record"));
    return result;
  }

  MeshLattice& lattice = result.lattice;
  std::int32_t north = records.front().row, east = records.front().column;
  lattice.southRow = north;
  lattice.westColumn = east;
  for (const Record& r : records) {
    lattice.southRow = std::min(lattice.southRow, r.row);
    lattice.westColumn = std::min(lattice.westColumn, r.column);
    north = std::max(north, r.row);
    east = std::max(east, r.column);
  }
  // Both ends count: rows 4320 to 4380 make 61.
  lattice.rows = north - lattice.southRow + 1;
  lattice.columns = east - lattice.westColumn + 1;
  const std::size_t nodes = static_cast<std::size_t>(lattice.rows) * static_cast<std::size_t>(lattice.columns);
  // NaN marks a node that no record fills; 0 would read as a real correction of nothing.
  lattice.dB.assign(nodes, std::numeric_limits<float>::quiet_NaN());
  lattice.dL.assign(nodes, std::numeric_limits<float>::quiet_NaN());
  // True for one or three values. With one, the filled nodes hold 0 in dB and dL, so
  // valuesPerRecord has to be asked whether those mean anything.
  const bool heights = columns != 2;
  if (heights) lattice.dH.assign(nodes, std::numeric_limits<float>::quiet_NaN());
  for (const Record& r : records) {
    // Row-major position: in a lattice of 61 columns from row 4320 and column 11160, the corner
    // 4321, 11162 goes to 1 * 61 + 2 = 63.
    const std::size_t at = static_cast<std::size_t>(r.row - lattice.southRow) * static_cast<std::size_t>(lattice.columns) +
                           static_cast<std::size_t>(r.column - lattice.westColumn);
    lattice.dB[at] = r.dB;
    lattice.dL[at] = r.dL;
    if (heights) lattice.dH[at] = r.dH;
  }
  lattice.valuesPerRecord = columns;
  lattice.layout = layout;
  // The three groups are disjoint, so the sum is the number of record lines read, not of nodes
  // filled.
  lattice.records = static_cast<std::int64_t>(records.size()) + duplicates + outside;
  lattice.duplicates = duplicates;
  lattice.outside = outside;
  result.ok = true;
  return result;
}

// Expects a lattice as ReadMeshLattice leaves it, with dB and dL holding rows * columns values
// each.
bool WriteNtv2(const MeshLattice& lattice, const std::filesystem::path& path, std::string& message) {
  if (lattice.valuesPerRecord == 1) {
    message = PathToUtf8(path) + ": a height grid has no horizontal corrections for NTv2";
    return false;
  }
  const bool correction = lattice.layout == ParLayout::Correction;
  // The engine's ellipsoids, Bessel (Tokyo datum) and GRS-80 (JGD2000 and
  // JGD2011): semi-major and semi-minor axes.
  EllipsoidTable ellipsoids;
  ellipsoids.Define();
  const Ellipsoid& bessel = ellipsoids[DatumIndex::Tokyo];
  const Ellipsoid& grs80 = ellipsoids[DatumIndex::Jgd2000];
  const double besselA = bessel.SemiMajorAxis;
  // The ellipsoid holds its flattening f = (a - b) / a, so the semi-minor axis is b = a * (1 - f).
  const double besselB = besselA * (1 - bessel.Flattening);
  const double grs80A = grs80.SemiMajorAxis;
  const double grs80B = grs80A * (1 - grs80.Flattening);

  const double south = lattice.southRow * kLatStepSeconds;
  // rows counts nodes, not cells, hence the 1: 61 rows from row 4320 end at 4380 * 30 = 131400
  // seconds, which is 36.5 degrees.
  const double north = (lattice.southRow + lattice.rows - 1) * kLatStepSeconds;
  const double west = lattice.westColumn * kLonStepSeconds;
  const double east = (lattice.westColumn + lattice.columns - 1) * kLonStepSeconds;
  // The bounds kept while reading allow at most 3122 x 2722 nodes, about 8.5 million, so the
  // product fits 32 bits.
  const std::int32_t count = lattice.rows * lattice.columns;

  Ntv2Writer out;
  // Room for both headers of 11 records, the end record and 16 bytes for each node, so the buffer
  // does not grow while it is filled.
  out.Reserve(16 * (11 + 11 + 1) + 16 * static_cast<std::size_t>(count));
  // Readers rely on the order of these records. The two counts of 11 cover NUM_OREC to MINOR_T and
  // SUB_NAME to GS_COUNT, so a record added or removed has to change them.
  out.Integer("NUM_OREC", 11);
  out.Integer("NUM_SREC", 11);
  out.Integer("NUM_FILE", 1);
  out.Text("GS_TYPE", "SECONDS");
  out.Text("VERSION", "NTv2.0");
  out.Text("SYSTEM_F", correction ? "JGD2000" : "TOKYO");
  out.Text("SYSTEM_T", correction ? "JGD2011" : "JGD2000");
  out.Double("MAJOR_F", correction ? grs80A : besselA);
  out.Double("MINOR_F", correction ? grs80B : besselB);
  out.Double("MAJOR_T", grs80A);
  out.Double("MINOR_T", grs80B);
  out.Text("SUB_NAME", correction ? "CORRECT" : "TKY2JGD");
  out.Text("PARENT", "NONE");
  out.Text("CREATED", "");
  out.Text("UPDATED", "");
  out.Double("S_LAT", south);
  out.Double("N_LAT", north);
  // A lattice from 139.5 to 140.25 E gives E_LONG = -504900 and W_LONG = -502200, so the east
  // bound is the smaller number.
  out.Double("E_LONG", -east);  // positive west
  out.Double("W_LONG", -west);
  out.Double("LAT_INC", kLatStepSeconds);
  out.Double("LONG_INC", kLonStepSeconds);
  out.Integer("GS_COUNT", count);
  for (std::int32_t row = 0; row < lattice.rows; ++row) {
    for (std::int32_t column = lattice.columns - 1; column >= 0; --column) {  // east to west
      const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(lattice.columns) +
                             static_cast<std::size_t>(column);
      // A gap goes out as NaN, and the negated dL of a gap is still NaN.
      out.Float(lattice.dB[at]);
      out.Float(-lattice.dL[at]);  // positive west
      out.Float(0);                // accuracies: unknown
      out.Float(0);
    }
  }
  out.End();

  const std::string name = PathToUtf8(path);
  std::FILE* file = OpenFile(path, "wb");
  if (!file) {
    message = name + ": " + ErrorText(errno);
    return false;
  }
  const std::vector<char>& bytes = out.Bytes();
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int writeError = errno;
  // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write. An
  // earlier fwrite error keeps its own code.
  if (std::fclose(file) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written) {
    message = name + ": " + ErrorText(writeError);
    std::error_code ignored;
    // Runs after the file is closed, since Windows refuses to delete a file opened in the usual
    // way. The error code form does not throw, so the message about the write stays the one
    // reported.
    std::filesystem::remove(path, ignored);
    return false;
  }
  return true;
}

}  // namespace tenkova
