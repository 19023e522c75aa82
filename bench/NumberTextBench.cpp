// The number-text hand-overs of the points filter, one at a time, on texts
// and values of the shapes the engine passes between its stages: packed
// DMS (" 1394512.34567"), plane metres with six decimals, the general
// 15-digit text of an input coordinate, and the output coordinates.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/DecimalDigits.h"
#include "common/FixedDecimals.h"
#include "common/NumberText.h"

namespace tenkova {
namespace {

constexpr std::size_t kCount = 4096;

// The fixed seed gives the same values on every run of a build, so that timings can be compared.
std::vector<double> Coordinates() {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> metres(-40000, 40000);
  std::vector<double> values(kCount);
  for (double& v : values) v = metres(random);
  return values;
}

std::vector<double> Seconds() {
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> seconds(0, 60);
  std::vector<double> values(kCount);
  for (double& v : values) v = seconds(random);
  return values;
}

// The slot texts of the engine: DMS, plane and general text, in turn.
std::vector<std::string> SlotTexts() {
  std::mt19937_64 random(23);
  std::uniform_int_distribution<int> degrees(125, 146);
  std::uniform_int_distribution<int> minutes(0, 59);
  std::uniform_real_distribution<double> seconds(0, 60);
  std::uniform_real_distribution<double> metres(-40000, 40000);
  std::vector<std::string> texts;
  char buffer[kGeneralTextMaxSize];
  // The size is checked once per round of up to three texts, so the list can end past kCount: 1365
  // full rounds give 4095, and one more makes 4098.
  for (std::size_t i = 0; texts.size() < kCount; ++i) {
    char* end = buffer;
    *end++ = i % 2 ? '-' : ' ';
    end = WriteUnsignedDigits(end, static_cast<std::uint64_t>(degrees(random)), 0);
    end = WriteUnsignedDigits(end, static_cast<std::uint64_t>(minutes(random)), 2);
    // Degrees 139, minutes 45 and seconds 12.34567 run together as " 1394512.34567". The text is
    // kept only when the write succeeds, as only then is end used.
    if (WriteFixedDecimals(end, seconds(random), 5, 2)) texts.emplace_back(buffer, end);
    end = buffer;
    if (WriteFixedDecimals(end, metres(random), 6, 0)) texts.emplace_back(buffer, end);
    // Rounded to three decimals, as 12345.678912 to 12345.679. This text is added unconditionally,
    // so every round adds at least one and the loop ends.
    texts.emplace_back(buffer, GeneralTextTo(buffer, std::round(metres(random) * 1000) / 1000));
  }
  return texts;
}

void BM_ReadPlainNumber(benchmark::State& state) {
  const std::vector<std::string> texts = SlotTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadPlainNumber(texts[i]));
    // Wraps at the list's own size, which may differ from kCount.
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_ReadPlainNumber);

void BM_WritePlane(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // The writer moves end past what it wrote, so it must go back to the start of the buffer each
    // time.
    char* end = buffer;
    benchmark::DoNotOptimize(WriteFixedDecimals(end, values[i], 6, 0));
    // Handing out end makes the buffer reachable from outside, so that ClobberMemory forces its
    // characters to be stored; otherwise the compiler could drop the writes.
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_WritePlane);

void BM_WriteSeconds(benchmark::State& state) {
  const std::vector<double> values = Seconds();
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = buffer;
    // The same 5 and 2 as for the seconds in SlotTexts, here without degrees and minutes in front.
    benchmark::DoNotOptimize(WriteFixedDecimals(end, values[i], 5, 2));
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_WriteSeconds);

void BM_WriteSmallWhole(benchmark::State& state) {
  char buffer[64];
  std::uint64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteUnsignedDigits(buffer, n, 2));
    benchmark::ClobberMemory();
    // 7 and 180 share no factor, so n takes every value from 0 to 179 before repeating (175 is
    // followed by 2), mixing one, two and three digits.
    n = (n + 7) % 180;
  }
}
BENCHMARK(BM_WriteSmallWhole);

// The values are not rounded first as in SlotTexts, so the texts tend to need many more digits.
void BM_GeneralText(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  char buffer[kGeneralTextMaxSize];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GeneralTextTo(buffer, values[i]));
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_GeneralText);

}  // namespace
}  // namespace tenkova
