/*
 * Checks the navmesh cache on disk: when a build may load an earlier result, when it must build
 * afresh, and that a bad file or folder never costs the caller the mesh. A build hashes its
 * geometry and settings, looks for a file with that content under its label, and on a miss builds
 * the mesh, writes it and prunes the label's older file. The tests therefore run builds in a row
 * against one temporary folder and compare buildInfo, paths and file bytes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "tests/engine/nav/nav_fixture.hpp"

namespace cb {
namespace {

namespace fs = std::filesystem;

std::vector<char> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::vector<char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  return out;
}

class NavCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::get().setEcho(false); }
  // Folder and label stay the same from call to call, so a second call with equal geometry finds
  // the file the first one wrote.
  std::unique_ptr<NavMesh> build(const NavGeometry& g = test::lFloor()) {
    return NavMesh::build(g, test::fixtureSettings(), dir.path(), "floor");
  }
  test::TempDir dir;
};

TEST_F(NavCacheTest, SecondBuildLoadsTheSameMeshFromDisk) {
  auto first = build();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->buildInfo().fromCache);
  ASSERT_TRUE(fs::exists(first->buildInfo().cacheFile));
  EXPECT_EQ(first->buildInfo().cacheFile.parent_path(), dir.path());

  auto second = build();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->buildInfo().fromCache);
  EXPECT_EQ(second->buildInfo().contentHash, first->buildInfo().contentHash);
  EXPECT_EQ(second->buildInfo().tiles, first->buildInfo().tiles);
  EXPECT_EQ(second->buildInfo().polygons, first->buildInfo().polygons);
  NavPath a = first->findPath({3, 0, 5}, {25, 0, 37});
  NavPath b = second->findPath({3, 0, 5}, {25, 0, 37});
  EXPECT_EQ(a.status, b.status);
  // Compared exactly, without a tolerance: a loaded mesh has to give the very same corners as the
  // built one.
  EXPECT_EQ(a.corners, b.corners);
  EXPECT_EQ(filesIn(dir.path()).size(), 1u) << "no temporary file is left behind";
}

TEST_F(NavCacheTest, ChangedInputOrSettingsBuildAgainAndReplaceTheOldFile) {
  auto first = build();
  ASSERT_NE(first, nullptr);
  NavGeometry moved = test::lFloor();
  // Moving one vertex is enough to change the content hash, and with it the name of the cache
  // file.
  moved.vertices[0].x -= 2;
  auto second = build(moved);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->buildInfo().fromCache);
  EXPECT_NE(second->buildInfo().contentHash, first->buildInfo().contentHash);
  EXPECT_FALSE(fs::exists(first->buildInfo().cacheFile))
      << "the stale file of the same label is pruned";
  EXPECT_TRUE(fs::exists(second->buildInfo().cacheFile));

  NavBuildSettings wider = test::fixtureSettings();
  // The settings are part of the hash too: the geometry is the same as in the second build, yet
  // the file no longer fits.
  wider.agentRadius = 2;
  auto third = NavMesh::build(moved, wider, dir.path(), "floor");
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(third->buildInfo().fromCache);
  EXPECT_NE(third->buildInfo().contentHash, second->buildInfo().contentHash);

  // A different label keeps its own file beside the others.
  auto other = NavMesh::build(moved, wider, dir.path(), "other");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(fs::exists(third->buildInfo().cacheFile));
  // One file for each label: the third build's and this one. The second build's file was pruned
  // when the third was written.
  EXPECT_EQ(filesIn(dir.path()).size(), 2u);
}

TEST_F(NavCacheTest, DamagedFilesAreRebuiltWithALogLine) {
  auto original = build();
  ASSERT_NE(original, nullptr);
  const fs::path file = original->buildInfo().cacheFile;
  const std::vector<char> good = readAll(file);
  // Makes the offsets below valid. The middle of the file is then at byte 100 or later, well clear
  // of bytes 0, 8 and 16, which other cases change.
  ASSERT_GT(good.size(), 200u);
  const NavPath expected = original->findPath({3, 0, 5}, {25, 0, 37});

  struct Case {
    const char* name;
    std::vector<char> (*damage)(std::vector<char>);
    const char* reason;
  };
  const Case cases[] = {
      {"empty", [](std::vector<char>) { return std::vector<char>{}; }, "too short"},
      {"cut in half",
       [](std::vector<char> b) {
         b.resize(b.size() / 2);
         return b;
       },
       "truncated"},
      {"one byte flipped in a tile",
       [](std::vector<char> b) {
         // The length stays the same, so the size check cannot notice this; the checksum has to.
         b[b.size() / 2] ^= 0x40;
         return b;
       },
       "checksum"},
      {"bytes appended",
       [](std::vector<char> b) {
         b.insert(b.end(), 16, 'x');
         return b;
       },
       "truncated or padded"},
      {"wrong magic",
       [](std::vector<char> b) {
         b[0] = 'X';
         return b;
       },
       "not a navmesh cache"},
      {"other format version",
       [](std::vector<char> b) {
         // Byte 8 belongs to the format version, which follows the magic at the start of the file.
         b[8] += 1;
         return b;
       },
       "another version"},
      {"hash of other input",
       [](std::vector<char> b) {
         // The file keeps its name, so the hash stored inside is what gives the mismatch away.
         b[16] ^= 1;
         return b;
       },
       "other input"},
      {"all zeros", [](std::vector<char> b) { return std::vector<char>(b.size(), 0); },
       "not a navmesh cache"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Damages a fresh copy of the good bytes under the original name, so no case inherits the
    // damage of the one before.
    writeAll(file, c.damage(good));
    LogCapture log;
    auto rebuilt = build();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_FALSE(rebuilt->buildInfo().fromCache);
    EXPECT_EQ(log.count("is invalid"), 1);
    EXPECT_TRUE(log.contains(c.reason));
    NavPath path = rebuilt->findPath({3, 0, 5}, {25, 0, 37});
    EXPECT_EQ(path.corners, expected.corners);
    // Equal byte for byte, which holds only while nothing that varies between runs, such as a
    // time, goes into the file.
    EXPECT_EQ(readAll(file), good) << "the rebuilt mesh is written back";
    EXPECT_TRUE(build()->buildInfo().fromCache);
  }
}

TEST_F(NavCacheTest, UnwritableCacheStillGivesAMesh) {
  const fs::path blocked = dir.path() / "a-file";
  // A plain file stands where the cache path needs a folder, so "nav" cannot be created below it.
  writeAll(blocked, {'x'});
  LogCapture log;
  auto mesh = NavMesh::build(test::lFloor(), test::fixtureSettings(), blocked / "nav", "floor");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->findPath({3, 0, 5}, {25, 0, 37}).status, NavPathStatus::Complete);
  // The failed write costs one log line, and the mesh is returned all the same.
  EXPECT_EQ(log.count("not cached"), 1);
}

TEST_F(NavCacheTest, LabelsCannotLeaveTheCacheFolder) {
  auto mesh =
      NavMesh::build(test::lFloor(), test::fixtureSettings(), dir.path(), "../../escape/me");
  ASSERT_NE(mesh, nullptr);
  // The slashes and dots of the label must not act as a path: the file lies directly in the cache
  // folder.
  EXPECT_EQ(mesh->buildInfo().cacheFile.parent_path(), dir.path());
  EXPECT_TRUE(fs::exists(mesh->buildInfo().cacheFile));
}

TEST_F(NavCacheTest, ThreadCountDoesNotChangeTheMesh) {
  // Separate folders matter here. Both builds have the same hash, so in a shared one the second
  // would load the first one's file and the comparison would prove nothing.
  test::TempDir one, many;
  NavBuildSettings single = test::fixtureSettings();
  single.threads = 1;
  NavBuildSettings parallel = test::fixtureSettings();
  parallel.threads = 4;
  auto a = NavMesh::build(test::lFloor(), single, one.path(), "floor");
  auto b = NavMesh::build(test::lFloor(), parallel, many.path(), "floor");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // More than four tiles, so four threads have enough work to finish in varying order.
  EXPECT_GT(a->buildInfo().tiles, 4);
  // The thread count is left out of the hash, so a cache written with one setting fits the other.
  EXPECT_EQ(a->buildInfo().contentHash, b->buildInfo().contentHash);
  EXPECT_EQ(readAll(a->buildInfo().cacheFile), readAll(b->buildInfo().cacheFile));
}

}  // namespace
}  // namespace cb
