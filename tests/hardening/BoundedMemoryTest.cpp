// tenkova-cli against input that has no line end for half a gigabyte (a sparse
// file reads as NUL bytes, as /dev/zero does), against too little memory,
// and with its standard output on a full device. Memory must stay bounded
// whatever the input, a SIMA file with such a tail is refused before
// anything is written, running out of memory ends with a Japanese message
// and no damaged file, and output that was lost is not reported as success.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/SafeFile.h"
#include "tests/hardening/CliFixture.h"

namespace tenkova::hardening {
namespace {

namespace fs = std::filesystem;

// Half a gigabyte without a line end: a program that held such a line would
// need more than twice the bound.
constexpr off_t kLongLine = off_t{1} << 29;
constexpr long kMemoryBoundKb = 200 * 1024;

std::size_t NamesIn(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.exists();
  return count;
}

// bytes, then `holes` bytes that read as NUL without taking disk space, then
// tail.
void WriteSparse(const fs::path& path, const std::string& bytes, off_t holes, const std::string& tail) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  const off_t end = static_cast<off_t>(bytes.size()) + holes;
  ASSERT_EQ(ftruncate(file, end), 0);
  ASSERT_EQ(lseek(file, end, SEEK_SET), end);
  ASSERT_EQ(write(file, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
  close(file);
  ASSERT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(end) + tail.size());
}

class BoundedMemory : public CliFixture {
 protected:
  std::vector<std::string> Points(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> argv = {TENKOVA_CLI_PATH, "points", "--par", grid_.string(), "--zone", "9"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }
};

TEST_F(BoundedMemory, PointsAnswersALineOfHalfAGigabyteAndGoesOn) {
  const fs::path input = root_ / "zeros";
  WriteSparse(input, "", kLongLine, "\n-12345.678 23456.789\n");
  const ProgramResult control = RunProgram(Points(), outputs_, [&] {
    ProgramOptions options;
    options.stdinPath = root_ / "control";
    WriteFile(root_ / "control", "-12345.678 23456.789\n");
    return options;
  }());
  ASSERT_EQ(control.exitStatus, 0) << Output(control);

  for (const char* jobs : {"1", "3"}) {
    ProgramOptions options;
    options.stdinPath = input;
    options.measurePeakMemory = true;
    const ProgramResult result = RunProgram(Points({"--jobs", jobs}), outputs_, options);
    EXPECT_EQ(result.exitStatus, 1) << Output(result);
    EXPECT_EQ(result.out, "*\t*\n" + control.out) << "jobs " << jobs;
    EXPECT_NE(result.err.find("1 行目: 行が長すぎる"), std::string::npos) << Output(result);
    EXPECT_LT(result.maxRssKb, kMemoryBoundKb) << "jobs " << jobs;
  }
}

TEST_F(BoundedMemory, AFileEndingInHalfAGigabyteOfNulBytesIsRefusedUntouched) {
  const fs::path folder = MakeFolder("site");
  const fs::path sima = folder / "tail.sim";
  WriteSparse(sima, SimaFile(50, 4), kLongLine, "");
  FileInfo before;
  ASSERT_FALSE(InspectFile(sima, before));
  for (const fs::path& target : {sima, folder}) {
    ProgramOptions options;
    options.measurePeakMemory = true;
    const ProgramResult result = Convert(target, {}, options);
    EXPECT_EQ(result.exitStatus, 1) << Output(result);
    EXPECT_NE(result.err.find("tail.sim"), std::string::npos) << Output(result);
    EXPECT_NE(result.err.find("行目が長すぎる"), std::string::npos) << Output(result);
    EXPECT_LT(result.maxRssKb, kMemoryBoundKb);
    FileInfo after;
    ASSERT_FALSE(InspectFile(sima, after));
    EXPECT_TRUE(SameContentsAsBefore(before, after));
    EXPECT_EQ(NamesIn(folder), 1u) << "a backup or temporary file was made";
  }
}

// Less and less memory (the address space limited from 4 to 96 MiB): each
// run either converts the files as with plenty, or ends with the Japanese
// message, every file whole.
TEST_F(BoundedMemory, RunningOutOfMemoryEndsWithAMessageAndNoDamagedFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit left to the program";
#endif
  const fs::path expected = MakeFolder("expected");
  for (const char* name : {"a.sim", "b.sim"}) WriteFile(expected / name, SimaFile(3000, name[0]));
  const FolderBytes originals = ReadFolder(expected);
  ASSERT_EQ(Convert(expected).exitStatus, 0);
  int outOfMemory = 0;
  int converted = 0;
  // Fine steps where the program begins to fit, coarse ones beyond.
  std::vector<long> limitsKb;
  for (long kb = 4096; kb < 16384; kb += 256) limitsKb.push_back(kb);
  for (long kb = 16384; kb <= 96 * 1024; kb += 8192) limitsKb.push_back(kb);
  for (const long kb : limitsKb) {
    SCOPED_TRACE(std::to_string(kb) + " KiB");
    const fs::path folder = MakeFolder("limit-" + std::to_string(kb));
    for (const auto& [name, bytes] : originals) WriteFile(folder / name, bytes);
    ProgramOptions options;
    options.addressSpaceKb = kb;
    const ProgramResult result = Convert(folder, {}, options);
    // Too little for the program even to be started (the loader refuses
    // it), or used up by the runtime's own start before main (the C++
    // runtime then aborts, before a file is opened or a line printed).
    const bool notStarted = result.exitStatus == 127 || (result.signal == SIGABRT && result.out.empty());
    if (notStarted) {
      EXPECT_TRUE(ReadFolder(folder) == originals);
      continue;
    }
    EXPECT_EQ(result.signal, 0) << Output(result);
    EXPECT_EQ(result.err.find("terminate"), std::string::npos) << Output(result);
    if (result.exitStatus == 0) {
      ++converted;
    } else {
      EXPECT_EQ(result.exitStatus, 1) << Output(result);
      // The loader may refuse the grid for want of memory in its own words;
      // everything else is the message of running out.
      if (result.err.find("ﾒﾓﾘが足りない") != std::string::npos) ++outOfMemory;
    }
    for (const auto& [name, bytes] : ReadFolder(folder)) {
      if (IsTemporaryFileName(name)) continue;
      const std::string sima = name.substr(0, name.size() - 3) + "sim";
      if (name.ends_with(".sim")) {
        EXPECT_TRUE(bytes == originals.at(name) || bytes == ReadFile(expected / name)) << name << " damaged";
      } else {
        EXPECT_TRUE(bytes == originals.at(sima)) << name << " is not a complete backup";
      }
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit made the program run out of memory";
  EXPECT_GT(converted, 0) << "no limit left the program enough memory";
}

TEST_F(BoundedMemory, StatusTextsLostOnAFullDeviceAreNoSuccess) {
  const fs::path folder = MakeFolder("site");
  WriteFile(folder / "genba.sim", SimaFile(50, 3));
  ProgramOptions options;
  options.stdoutPath = "/dev/full";
  const ProgramResult result = Convert(folder / "genba.sim", {}, options);
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("標準出力に書き込めません"), std::string::npos) << Output(result);
  // The conversion itself was done and is whole.
  EXPECT_EQ(ReadFile(folder / "genba.BAK"), SimaFile(50, 3));
}

}  // namespace
}  // namespace tenkova::hardening
