// The long run: a folder of many SIMA files converted by tenkova-cli from the
// Tokyo datum to JGD2000 and back, with a synthetic grid. Afterwards every
// byte outside the X and Y fields must be as it was, every coordinate back
// within 1 mm, no backup left (deletion was asked and every record
// converted), and the program's peak memory must not grow with the number of
// files: the same run over a tenth of the files is measured first.
//
//   tenkova_long_run CLI WORKDIR [FILES [RECORDS]]     (default 200 x 10000)
//
// Prints the figures; exits non-zero on any difference.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/NumberText.h"
#include "tests/hardening/ProgramRun.h"
#include "tests/hardening/SyntheticData.h"

namespace fs = std::filesystem;
using namespace tenkova;
using namespace tenkova::hardening;

namespace {

int failures = 0;

void Fail(const std::string& text) {
  if (++failures <= 20) std::fprintf(stderr, "long run: %s\n", text.c_str());
}

std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
      lines.push_back(bytes.substr(begin, i - begin));
      begin = i + 2;
      ++i;
    }
  }
  return lines;
}

// Cuts an A01 line at its first five commas: head (to the third comma), X, Y,
// tail (from the fifth comma).
bool Cut(std::string_view line, std::string_view& head, std::string_view& x, std::string_view& y,
         std::string_view& tail) {
  std::size_t comma[5];
  std::size_t from = 0;
  for (std::size_t& c : comma) {
    c = line.find(',', from);
    if (c == std::string_view::npos) return false;
    from = c + 1;
  }
  head = line.substr(0, comma[2] + 1);
  x = line.substr(comma[2] + 1, comma[3] - comma[2] - 1);
  y = line.substr(comma[3] + 1, comma[4] - comma[3] - 1);
  tail = line.substr(comma[4]);
  return true;
}

// Compares a file after the round trip with its original. maxShift gets the
// largest change seen after the first leg (to show the conversion did move
// the points), maxError the largest difference after the round trip.
void Compare(const std::string& name, const std::string& original, const std::string& converted,
             const std::string& back, double& maxShift, double& maxError) {
  const auto a = Lines(original), b = Lines(converted), c = Lines(back);
  if (a.size() != c.size() || a.size() != b.size()) {
    Fail(name + ": the number of lines changed");
    return;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].rfind("A01", 0) != 0) {
      if (a[i] != c[i] || a[i] != b[i]) Fail(name + ": line " + std::to_string(i + 1) + " changed");
      continue;
    }
    std::string_view h1, x1, y1, t1, h2, x2, y2, t2, h3, x3, y3, t3;
    if (!Cut(a[i], h1, x1, y1, t1) || !Cut(b[i], h2, x2, y2, t2) || !Cut(c[i], h3, x3, y3, t3)) {
      Fail(name + ": line " + std::to_string(i + 1) + " lost its fields");
      continue;
    }
    if (h1 != h3 || t1 != t3 || h1 != h2 || t1 != t2) Fail(name + ": bytes outside X and Y changed, line " + std::to_string(i + 1));
    const auto xa = ParseNumber(x1), ya = ParseNumber(y1), xb = ParseNumber(x2), yb = ParseNumber(y2);
    const auto xc = ParseNumber(x3), yc = ParseNumber(y3);
    if (!xa || !ya || !xb || !yb || !xc || !yc) {
      Fail(name + ": line " + std::to_string(i + 1) + " holds no number");
      continue;
    }
    maxShift = std::max(maxShift, std::hypot(*xb - *xa, *yb - *ya));
    const double error = std::max(std::fabs(*xc - *xa), std::fabs(*yc - *ya));
    maxError = std::max(maxError, error);
    if (error > 0.001) Fail(name + ": line " + std::to_string(i + 1) + " came back " + std::to_string(error) + " m away");
  }
}

struct Leg {
  ProgramResult result;
  double seconds = 0;
};

Leg Run(const std::string& cli, const fs::path& grid, const fs::path& folder, const char* direction,
        const fs::path& scratch) {
  Leg leg;
  const auto start = std::chrono::steady_clock::now();
  ProgramOptions options;
  options.measurePeakMemory = true;
  leg.result = RunProgram({cli, "convert", "--par", grid.string(), "--zone", "9", "--digits", "4", "--direction",
                           direction, "--delete-backup", folder.string()},
                          scratch, options);
  leg.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (leg.result.exitStatus != 0) {
    Fail(std::string(direction) + " run ended with status " + std::to_string(leg.result.exitStatus) + ": " +
         leg.result.err.substr(0, 400));
  }
  return leg;
}

struct Figures {
  long maxRssKb = 0;
  double seconds = 0;
  double maxShift = 0;
  double maxError = 0;
};

Figures RoundTrip(const std::string& cli, const fs::path& work, int files, int records) {
  Figures figures;
  const fs::path folder = work / ("files-" + std::to_string(files));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path grid = work / "grid.par";
  char name[32];
  for (int i = 0; i < files; ++i) {
    std::snprintf(name, sizeof name, "site%03d.sim", i);
    WriteFile(folder / name, SimaFile(records, static_cast<std::uint32_t>(i + 1)));
  }
  const Leg there = Run(cli, grid, folder, "tokyo-to-jgd2000", work);
  std::vector<std::string> converted;
  for (int i = 0; i < files; ++i) {
    std::snprintf(name, sizeof name, "site%03d.sim", i);
    converted.push_back(ReadFile(folder / name));
  }
  const Leg back = Run(cli, grid, folder, "jgd2000-to-tokyo", work);
  figures.maxRssKb = std::max(there.result.maxRssKb, back.result.maxRssKb);
  figures.seconds = there.seconds + back.seconds;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".sim") Fail("left behind: " + entry.path().filename().string());
  }
  for (int i = 0; i < files; ++i) {
    std::snprintf(name, sizeof name, "site%03d.sim", i);
    Compare(name, SimaFile(records, static_cast<std::uint32_t>(i + 1)), converted[static_cast<std::size_t>(i)],
            ReadFile(folder / name), figures.maxShift, figures.maxError);
  }
  fs::remove_all(folder);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s CLI WORKDIR [FILES [RECORDS]]\n", argv[0]);
    return 2;
  }
  const std::string cli = argv[1];
  const fs::path work = argv[2];
  const int files = argc > 3 ? std::atoi(argv[3]) : 200;
  const int records = argc > 4 ? std::atoi(argv[4]) : 10000;
  fs::create_directories(work);
  WriteFile(work / "grid.par", ZoneNineGrid());

  const Figures small = RoundTrip(cli, work, std::max(1, files / 10), records);
  const Figures large = RoundTrip(cli, work, files, records);
  const double records2 = 2.0 * files * records;
  std::printf("long run: %d files x %d records, there and back: %.1f s (%.0f records/s), max shift %.3f m, "
              "max round-trip error %.6f m\n",
              files, records, large.seconds, records2 / large.seconds, large.maxShift, large.maxError);
  std::printf("long run: peak memory %ld kB with %d files, %ld kB with %d files\n", small.maxRssKb,
              std::max(1, files / 10), large.maxRssKb, files);
  if (large.maxShift < 1.0) Fail("the conversion moved no point: is the grid loaded?");
  if (large.maxRssKb > small.maxRssKb + small.maxRssKb / 4 + 4096) Fail("memory grows with the number of files");
  std::printf("long run: %s\n", failures == 0 ? "every byte and coordinate as it was" : "FAILED");
  return failures == 0 ? 0 : 1;
}
