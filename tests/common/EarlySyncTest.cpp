// Files forced to the disk on a thread of their own while they are written.

#include "common/EarlySync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace tenkova {
namespace {

using test::ScratchFolder;

#ifdef __linux__

// Waits (a few seconds at most) until early has forced `count` files.
bool ForcedReaches(const EarlySync& early, int count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (early.Forced() < count) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(EarlySync, ForcesARequestedFileOnItsThreadAndStartsAgainAfterFinish) {
  ScratchFolder folder;
  std::FILE* file = std::fopen((folder / "a").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const std::string bytes(1 << 16, 'x');
  EarlySync early;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  ASSERT_EQ(std::fflush(file), 0);
  early.Request(file);
  EXPECT_TRUE(ForcedReaches(early, 1));
  early.Finish();
  // Finished, then asked again: a new thread takes it.
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  ASSERT_EQ(std::fflush(file), 0);
  early.Request(file);
  EXPECT_TRUE(ForcedReaches(early, 2));
  early.Finish();
  ASSERT_EQ(std::fclose(file), 0);
  EXPECT_EQ(early.Forced(), 2);
}

TEST(EarlySync, FinishLeavesTheFilesAloneOnceItReturns) {
  ScratchFolder folder;
  std::FILE* files[2];
  for (int k = 0; k < 2; ++k) {
    files[k] = std::fopen((folder / std::to_string(k)).c_str(), "wb");
    ASSERT_NE(files[k], nullptr);
  }
  const std::string bytes(1 << 20, 'x');
  EarlySync early;
  for (int round = 0; round < 16; ++round) {
    for (std::FILE* file : files) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
      ASSERT_EQ(std::fflush(file), 0);
      early.Request(file);
    }
  }
  early.Finish();
  const int forced = early.Forced();
  EXPECT_LE(forced, 32);  // each request once at most
  for (std::FILE* file : files) ASSERT_EQ(std::fclose(file), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(early.Forced(), forced);  // nothing waiting was forced after Finish
}

#endif

TEST(EarlySync, AStreamWithoutADescriptorIsNotForced) {
  EarlySync early;
  early.Request(nullptr);
#if defined(__linux__)
  char room[64];
  std::FILE* memory = ::fmemopen(room, sizeof room, "w");
  ASSERT_NE(memory, nullptr);
  early.Request(memory);
  std::fclose(memory);
#endif
  early.Finish();
  EXPECT_EQ(early.Forced(), 0);
}

// Writes of 64 KiB: the system asked to start on them every 16 (a MiB),
// and every eighth of those (8 MiB) they are forced too; a write of 8 MiB at
// once is forced at once.
TEST(WritePace, AsksForTheWriteBackEveryMiBAndForcesEveryEightMiB) {
  using Hint = WritePace::Hint;
  WritePace pace;
  std::vector<int> writeBacks, forces;
  for (int k = 1; k <= 256; ++k) {
    const Hint hint = pace.Wrote(std::size_t{64} << 10);
    if (hint != Hint::None) writeBacks.push_back(k);
    if (hint == Hint::StartWriteBackAndForce) forces.push_back(k);
  }
  ASSERT_EQ(writeBacks.size(), 16u);
  for (std::size_t i = 0; i < writeBacks.size(); ++i) EXPECT_EQ(writeBacks[i], 16 * static_cast<int>(i + 1));
  EXPECT_EQ(forces, (std::vector<int>{128, 256}));

  WritePace large;
  EXPECT_EQ(large.Wrote((std::size_t{1} << 20) - 1), Hint::None);
  EXPECT_EQ(large.Wrote(1), Hint::StartWriteBack);
  EXPECT_EQ(large.Wrote(std::size_t{8} << 20), Hint::StartWriteBackAndForce);
}

}  // namespace
}  // namespace tenkova
