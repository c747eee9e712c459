// One writer per data directory: a second process reads a copy and never writes, and takes the
// file over with its changes once the first one has gone.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

namespace cb {
namespace {

using test::TempDir;

TEST(StoreLock, ASecondGameReadsACopyUntilTheFirstHasGone) {
  Log::get().setEcho(false);
  TempDir dir;
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t first = fork();
  if (first == 0) {
    auto store = SettingsStore::open(dir.db());
    store->setInt("coins", 7);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
    store->setInt("coins", 8);
    _exit(store->allSaved() ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);

  LogCapture log;
  auto second = SettingsStore::open(dir.db());
  std::vector<bool> savedChanges;
  second->setOnSavedChanged([&](bool saved) { savedChanges.push_back(saved); });
  EXPECT_TRUE(second->lockedElsewhere());
  EXPECT_EQ(second->mode(), StoreMode::ReadOnly);
  EXPECT_FALSE(second->allSaved());
  EXPECT_TRUE(log.contains("another copy of the game is using"));
  EXPECT_EQ(second->getInt("coins"), 7);
  second->setInt("level", 3);
  EXPECT_FALSE(second->allSaved());

  // The first writes on while the second holds its copy; then it ends.
  ASSERT_EQ(write(go[1], &byte, 1), 1);
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // Tried again at most once a second: the next write after that takes the file over.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  second->setInt("bus", 2);
  EXPECT_TRUE(second->allSaved());
  EXPECT_FALSE(second->lockedElsewhere());
  EXPECT_EQ(second->getInt("coins"), 8) << "the first game's last write is read, not overwritten";
  EXPECT_EQ(savedChanges, std::vector<bool>{true})
      << "not saving from the start; saving from the take-over";
  second.reset();

  auto reopened = SettingsStore::open(dir.db());
  EXPECT_EQ(reopened->getInt("coins"), 8);
  EXPECT_EQ(reopened->getInt("level"), 3);
  EXPECT_EQ(reopened->getInt("bus"), 2);
}

}  // namespace
}  // namespace cb
