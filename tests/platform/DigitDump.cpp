#include "tests/platform/DigitDump.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/LineReader.h"
#include "common/MessageSink.h"
#include "common/Platform.h"
#include "datum/CalcMain.h"
#include "tests/support/ScratchFolder.h"
#include "tests/platform/DigitGrid.h"

namespace tenkova {

namespace {

using test::ScratchFolder;

// Seed of the point set: the same points on every system (mt19937_64's
// sequence is fixed by the C++ standard; only integers are drawn).
constexpr std::uint64_t kPointSeed = 20261220;

// Seeded points lie within this many millimetres of zone IX's origin: over
// the synthetic grid, its holes and beyond its edges.
constexpr std::int64_t kSpreadMillimetres = 60'000'000;

// Math library samples per function.
constexpr int kLibmSamples = 4000;

// Messages raised during one conversion, kept on its line.
class MessageLog final : public MessageSink {
 public:
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon) override {
    log_ += '[';
    log_ += caption;
    log_ += ':';
    for (char c : text) log_ += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    log_ += ']';
  }
  std::string Take() { return std::exchange(log_, {}); }

 private:
  std::string log_;
};

// The shortest text that reads back as the same double.
void AppendDouble(std::string& line, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  line.append(text, result.ptr);
}

void AppendBits(std::string& line, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, bits);
  line += text;
}

const char* MethodName(ConversionMethod method) {
  switch (method) {
    case ConversionMethod::Grid: return "grid";
    case ConversionMethod::Fallback: return "fallback";
    case ConversionMethod::Failed: return "failed";
    case ConversionMethod::NoDatumShift: return "none";
  }
  return "?";
}

struct PointCase {
  bool tokyoToJgd;
  std::int16_t zone;
  double x, y;
};

// Known points of every kind: the zone origins' neighbourhood in each of the
// nineteen zones, the worked points of the projections, an input with more
// than fifteen significant digits, and points far outside the territory.
std::vector<PointCase> FixedCases() {
  std::vector<PointCase> cases;
  for (bool forward : {true, false}) {
    for (std::int16_t zone = 1; zone <= 19; ++zone) {
      cases.push_back({forward, zone, 0, 0});
      cases.push_back({forward, zone, 10000.125, -20000.25});
    }
    cases.push_back({forward, 9, 11573.375, 22694.980});
    cases.push_back({forward, 1, -100000, 50000});
    cases.push_back({forward, 12, 150000, -120000});
    cases.push_back({forward, 9, -12345.678901234567, 23456.789012345678});
    cases.push_back({forward, 1, -1500000, 0});
    cases.push_back({forward, 19, 0, 1500000});
  }
  return cases;
}

std::vector<PointCase> SeededCases(long perDirection) {
  std::mt19937_64 random(kPointSeed);
  const auto draw = [&random] {
    return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(2 * kSpreadMillimetres + 1)) -
           kSpreadMillimetres;
  };
  std::vector<PointCase> cases;
  for (bool forward : {true, false}) {
    for (long i = 0; i < perDirection; ++i) {
      const std::int64_t x = draw(), y = draw();
      if (i % 10 != 9) {
        // Millimetres, as surveys give them.
        cases.push_back({forward, 9, static_cast<double>(x) / 1e3, static_cast<double>(y) / 1e3});
      } else {
        // Every tenth point in micrometres.
        const auto micrometres = [&random](std::int64_t millimetres) {
          return static_cast<double>(millimetres * 1000 + static_cast<std::int64_t>(random() % 1000)) / 1e6;
        };
        cases.push_back({forward, 9, micrometres(x), micrometres(y)});
      }
    }
  }
  return cases;
}

void AppendConversion(std::string& out, CalcMain& engine, MessageLog& log, const PointCase& c) {
  engine.SetZoneNumber(c.zone);
  const ConvertedPoint result = c.tokyoToJgd ? engine.ConvertTokyoToJgd(c.x, c.y) : engine.ConvertJgdToTokyo(c.x, c.y);
  out += "point\t";
  out += c.tokyoToJgd ? "tokyo-to-jgd2000" : "jgd2000-to-tokyo";
  out += '\t';
  out += std::to_string(c.zone);
  for (double value : {c.x, c.y, result.x, result.y}) {
    out += '\t';
    AppendDouble(out, value);
  }
  out += '\t';
  out += MethodName(result.method);
  const EngineSlots& s = engine.Slots();
  for (const Slot* slot : {&s.LatTokyo, &s.LonTokyo, &s.LatJgd, &s.LonJgd, &s.XTokyo, &s.YTokyo, &s.XJgd, &s.YJgd}) {
    out += "\t\"";
    out += slot->Text();
    out += '"';
  }
  out += '\t';
  out += log.Take();
  out += '\n';
}

// The functions the engine's series and translations use, on arguments of
// the kind they get: latitudes and longitude differences in radians, the
// terms under square roots and powers. Reported apart from the conversions:
// a last-bit difference here need not show in any digit the engine writes.
void AppendLibm(std::string& out) {
  struct Function {
    const char* name;
    double (*f)(double);
  };
  const Function functions[] = {
      {"sin", [](double a) { return std::sin(a); }},
      {"cos", [](double a) { return std::cos(a); }},
      {"tan", [](double a) { return std::tan(a); }},
      {"atan", [](double a) { return std::atan(a); }},
      {"sqrt", [](double a) { return std::sqrt(a); }},
      {"pow1.5", [](double a) { return std::pow(1 - 0.006694380022900787 * std::sin(a) * std::sin(a), 1.5); }},
      {"pow", [](double a) { return std::pow(a, 7.0); }},
  };
  for (const Function& function : functions) {
    for (int k = 0; k < kLibmSamples; ++k) {
      // Latitudes 20° to 46° and longitude differences up to ±0.05 rad.
      const double a = k % 2 == 0 ? 0.349 + k * 1.15e-4 : (k - kLibmSamples / 2) * 2.5e-5;
      out += "libm\t";
      out += function.name;
      out += '\t';
      AppendBits(out, a);
      out += '\t';
      AppendBits(out, function.f(a));
      out += '\n';
    }
  }
}

}  // namespace

bool WriteDigitDump(const std::filesystem::path& path, long pointsPerDirection) {
  ScratchFolder scratch;
  const std::filesystem::path grid = scratch.Path() / "synthetic.par";
  if (!WriteDigitGrid(grid)) {
    std::fprintf(stderr, "cannot write %s\n", PathToUtf8(grid).c_str());
    return false;
  }
  MessageLog log;
  CalcMain engine(log);
  const LoadResult loaded = engine.LoadParameterFile(grid);
  if (!loaded.ok) {
    std::fprintf(stderr, "grid refused: %s\n", loaded.message.c_str());
    return false;
  }
  std::string out = "tenkova-digit-dump 1\n";
  for (const PointCase& c : FixedCases()) AppendConversion(out, engine, log, c);
  for (const PointCase& c : SeededCases(pointsPerDirection)) AppendConversion(out, engine, log, c);
  AppendLibm(out);

  std::FILE* file = OpenFile(path, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot write %s: %s\n", PathToUtf8(path).c_str(), ErrorText(errno).c_str());
    return false;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace tenkova
