/*
 * Checks that meshes keep sound geometry as they are built, merged, cut into chunks, sorted by
 * facing and freed. The checks work on the raw lists: winding is recomputed from positions and
 * compared with stored normals, so an error in either shows up. Small helpers supply the triangle
 * maths and a row of coloured boxes, whose simple coordinates let the later tests state exact
 * planes, sizes and piece counts. The last test runs an engine with a release system and no
 * renderer, to see which meshes lose their lists when a scene loads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/core.hpp"
#include "engine/render/mesh_chunks.hpp"
#include "engine/render/mesh_merger.hpp"
#include "engine/render/mesh_release_system.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"

namespace {

using cb::Mesh;

// `t` is an offset into the index list, not a triangle number, so callers step it by three. The
// result is unnormalised: its direction follows the winding and its length is twice the triangle's
// area.
glm::vec3 faceNormal(const Mesh& m, std::size_t t) {
  glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
            c = m.positions[m.indices[t + 2]];
  return glm::cross(b - a, c - a);
}

glm::vec3 centroid(const Mesh& m, std::size_t t) {
  return (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] +
          m.positions[m.indices[t + 2]]) /
         3.0f;
}

// Every face of a convex shape around `centre` faces out, and its vertices carry its normal.
void expectClosedAndFlat(const Mesh& m, glm::vec3 centre = {0, 0, 0}) {
  // Checked before any list is read, since the loops below index positions and normals without
  // bounds checks. A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(m.problem(), "");
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    glm::vec3 n = faceNormal(m, t);
    // A triangle with no area has no direction, and normalising its zero vector below would give
    // NaN.
    ASSERT_GT(glm::length(n), 0.0f);
    // The line from the centre to a face's centroid points outwards only if the shape is convex
    // and the centre lies inside it, so this test of winding does not suit hollow or concave
    // meshes.
    EXPECT_GT(glm::dot(n, centroid(m, t) - centre), 0.0f)
        << "triangle " << t / 3 << " faces inwards";
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(glm::dot(glm::normalize(n), m.normals[m.indices[t + k]]), 1.0f, 1e-4f)
          << "not flat";
  }
}

struct ShapeCase {
  const char* name;
  std::function<Mesh()> make;
  // Full extent along each axis, not half: a cylinder of radius 1 and height 3 is {2, 3, 2}. The
  // capsule's 1.8 includes its round caps.
  glm::vec3 size;
};

TEST(MeshShapes, ClosedShapesFaceOutwardsAreFlatAndFillTheirSize) {
  const ShapeCase cases[] = {
      {"box",
       [] {
         return cb::makeBox({2, 4, 6});
       },
       {2, 4, 6}},
      {"cylinder", [] { return cb::makeCylinder(1.0f, 3.0f, 10); }, {2, 3, 2}},
      {"sphere", [] { return cb::makeSphere(1.5f, 12, 8); }, {3, 3, 3}},
      {"capsule", [] { return cb::makeCapsule(0.4f, 1.8f, 10, 3); }, {0.8f, 1.8f, 0.8f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = c.make();
    expectClosedAndFlat(m);
    ASSERT_FALSE(m.bounds.empty);
    glm::vec3 extent = m.bounds.max - m.bounds.min;
    // Rings of a few segments fall a little short of the full radius on some axes.
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(extent[a], c.size[a] + 1e-4f);
      // With 10 sides and a vertex on the x axis, a cylinder of radius 1 reaches only sin 72° =
      // 0.95 along z, an extent of 1.90 out of 2, which the 0.9 factor allows.
      EXPECT_GE(extent[a], c.size[a] * 0.9f);
    }
    EXPECT_EQ(m.colors.size(), m.positions.size());
  }
}

TEST(MeshShapes, PlaneFacesUpWithUvsAcrossTheWholePlane) {
  Mesh m = cb::makePlane({10, 4}, 3, {0.5f, 0.5f, 0.5f, 1});
  ASSERT_EQ(m.problem(), "");
  // Three segments each way make 9 cells of two triangles, 18 in all.
  EXPECT_EQ(m.triangleCount(), 3u * 3u * 2u);
  for (std::size_t t = 0; t < m.indices.size(); t += 3) EXPECT_GT(faceNormal(m, t).y, 0.0f);
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    // The plane is centred on the origin, so x from -5 to 5 maps to u from 0 to 1, and z from -2
    // to 2 maps to v in the same way.
    EXPECT_NEAR(m.uvs[i].x, m.positions[i].x / 10.0f + 0.5f, 1e-5f);
    EXPECT_NEAR(m.uvs[i].y, m.positions[i].z / 4.0f + 0.5f, 1e-5f);
  }
}

TEST(MeshShapes, BoxSideFacesHaveVRunningUp) {
  Mesh m = cb::makeBox();
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    // Skips the top and bottom, whose height is constant and so cannot show which way v runs.
    if (std::abs(m.normals[m.indices[t]].y) > 0.5f) continue;
    for (int k = 0; k < 3; ++k) {
      std::uint32_t i = m.indices[t + k];
      // The default box spans y from -0.5 to 0.5, so v is 0 at its foot and 1 at its top.
      EXPECT_FLOAT_EQ(m.uvs[i].y, m.positions[i].y + 0.5f);
    }
  }
}

TEST(MeshMerger, BakesPlacedPiecesWithTintsAndKeepsFacesOutwardUnderMirrorsAndStretch) {
  Mesh box = cb::makeBox({1, 1, 1});
  cb::MeshMerger merger;
  const glm::vec3 left(-5, 0, 0), right(5, 0, 0);
  // No emission is given here, yet the second piece has some, so the merged list must still hold
  // an entry of 0 for each of this piece's vertices.
  merger.add(box, glm::translate(glm::mat4(1), left), {1, 0, 0, 1});
  // Mirrored and stretched: faces must still point away from the piece's own centre.
  merger.add(box, glm::scale(glm::translate(glm::mat4(1), right), {-1, 3, 1}), {0, 0, 1, 1}, 0.8f);
  Mesh m = merger.build();
  // Building empties the merger, so pieces already baked do not turn up in a later build.
  EXPECT_TRUE(merger.empty());
  ASSERT_EQ(m.problem(), "");
  ASSERT_EQ(m.positions.size(), 2 * box.positions.size());
  EXPECT_EQ(m.submeshCount(), 1);
  EXPECT_FLOAT_EQ(m.bounds.min.x, -5.5f);
  EXPECT_FLOAT_EQ(m.bounds.max.x, 5.5f);
  // The second box is stretched to 3 high around y = 0, so its top is at 1.5.
  EXPECT_FLOAT_EQ(m.bounds.max.y, 1.5f);

  std::size_t half = box.indices.size();
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    // Pieces are baked in the order they were added, so the first half of the indices belongs to
    // the left box. The scale of -1 in x reverses the right box's winding, and the merger must
    // swap it back for this check to pass.
    glm::vec3 centre = t < half ? left : right;
    glm::vec3 n = faceNormal(m, t);
    EXPECT_GT(glm::dot(n, centroid(m, t) - centre), 0.0f);
    EXPECT_NEAR(glm::dot(glm::normalize(n), m.normals[m.indices[t]]), 1.0f, 1e-4f);
  }
  std::size_t firstOfSecond = box.positions.size();
  EXPECT_EQ(m.colors[0], glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(m.colors[firstOfSecond], glm::vec4(0, 0, 1, 1));
  ASSERT_EQ(m.emission.size(), m.positions.size());
  EXPECT_EQ(m.emission[0], 0.0f);
  EXPECT_FLOAT_EQ(m.emission[firstOfSecond], 0.8f);
}

TEST(Mesh, FlatShadingSplitsSharedCornersAndProblemsAreNamed) {
  Mesh quad;
  quad.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  quad.normals.assign(4, {0, 1, 0});
  quad.indices = {0, 1, 2, 0, 2, 3};
  quad.makeFlatShaded();
  // The two triangles share corners 0 and 2. Giving each triangle its own three vertices turns 4
  // into 6.
  EXPECT_EQ(quad.positions.size(), 6u);
  EXPECT_EQ(quad.problem(), "");
  for (const auto& n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));

  Mesh broken = quad;
  // Three indices are added so that the count still divides by three; the only fault is then index
  // 99 in a mesh of 6 vertices.
  broken.indices.push_back(99);
  broken.indices.push_back(0);
  broken.indices.push_back(1);
  EXPECT_NE(broken.problem().find("past the last vertex"), std::string::npos);
  Mesh noNormals = quad;
  noNormals.normals.clear();
  EXPECT_NE(noNormals.problem(), "");
}

}  // namespace

namespace {

// A row of `n` boxes 10 m apart along x, baked into one mesh with per-box colours.
Mesh rowOfBoxes(int n) {
  cb::MeshMerger merger;
  Mesh box = cb::makeBox({2, 2, 2});
  for (int i = 0; i < n; ++i)
    merger.add(box, glm::translate(glm::mat4(1), {i * 10.0f, 1, 0}),
               {0.1f * static_cast<float>(i), 0.5f, 1, 1}, i % 2 ? 0.7f : 0.0f);
  return merger.build();
}

}  // namespace

TEST(MeshChunks, EveryTriangleLandsInExactlyOnePieceWithItsAttributes) {
  const Mesh whole = rowOfBoxes(10);  // 92 m from the first box's side to the last's
  // The row is 92 m long, so a 50 m cell gives 2 pieces, 30 m gives 4 (92 / 30 is just over 3) and
  // 10 m gives 10. A cell of 0 turns cutting off.
  struct Case {
    float cell;
    std::size_t pieces;
  } cases[] = {{0, 1}, {200, 1}, {50, 2}, {30, 4}, {10, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    std::vector<Mesh> pieces = cb::splitIntoChunks(whole, c.cell);
    ASSERT_EQ(pieces.size(), c.pieces);
    // Each triangle of the whole, by its corners' positions and colours, once among the pieces.
    std::multiset<std::vector<float>> want, got;
    // Red is 0.1 times the box's number, which ties a triangle to its box. Floats are compared
    // exactly and corners in order, so a piece must copy values unchanged and keep each triangle's
    // first corner first.
    auto key = [](const Mesh& m, std::size_t t) {
      std::vector<float> k;
      for (int j = 0; j < 3; ++j) {
        std::uint32_t i = m.indices[t + j];
        for (float v : {m.positions[i].x, m.positions[i].y, m.positions[i].z, m.colors[i].r,
                        m.normals[i].x, m.normals[i].z, m.emission[i]})
          k.push_back(v);
      }
      return k;
    };
    for (std::size_t t = 0; t < whole.indices.size(); t += 3) want.insert(key(whole, t));
    for (const Mesh& p : pieces) {
      ASSERT_EQ(p.problem(), "");
      // The piece's box holds its triangles and is no wider than a cell where cut.
      for (const glm::vec3& v : p.positions) EXPECT_TRUE(p.bounds.contains(v));
      if (c.pieces > 1) {
        // Triangles are not cut at a cell's edge, so a piece may overhang it by up to the 2 m
        // width of a box.
        EXPECT_LE(p.bounds.max.x - p.bounds.min.x, c.cell + 2.0f);
      }
      for (std::size_t t = 0; t < p.indices.size(); t += 3) got.insert(key(p, t));
    }
    // Multisets count repeats, so a triangle that is lost and one that lands in two pieces both
    // fail here.
    EXPECT_EQ(got, want);
  }
}

TEST(MeshChunks, MeshesWithSubmeshesStayWhole) {
  Mesh m = rowOfBoxes(4);
  // One box is 12 triangles, or 36 indices. The row is 32 m long, so a cell of 5 would cut it if
  // it had no submeshes.
  m.submeshes = {{0, 36}, {36, static_cast<std::uint32_t>(m.indices.size() - 36)}};
  EXPECT_EQ(cb::splitIntoChunks(m, 5).size(), 1u);
}

TEST(MeshFacing, TrianglesGoToTheRunOfTheWayTheyFaceAndRunsHoldTheirNearestPlane) {
  Mesh m = rowOfBoxes(3);  // boxes 2 m wide at x = 0, 10, 20, standing on y = 0
  // A triangle leaning back faces no axis.
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (glm::vec3 p : {glm::vec3(0, 0, 5), glm::vec3(1, 0, 5), glm::vec3(0, 1, 6)}) {
    m.positions.push_back(p);
    m.normals.push_back({0, 0.7f, -0.7f});
    m.colors.push_back(glm::vec4(1));
    m.emission.push_back(0);
  }
  // This order winds the triangle towards (0, 1, -1), in agreement with the normals given above.
  m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
  // Grouping may reorder the indices but must not add, drop or change one, so their multiset stays
  // the same.
  std::multiset<std::uint32_t> before(m.indices.begin(), m.indices.end());
  cb::groupByFacing(m);
  EXPECT_EQ(std::multiset<std::uint32_t>(m.indices.begin(), m.indices.end()), before);
  // `plane` is the smallest dot product of the normal with the run's positions. The -x faces lie
  // at x = -1, 9 and 19, giving 1, -9 and -19, so the run holds -19. Each axis run has two
  // triangles from each of three boxes, and the slanted triangle gets a run with a zero normal.
  struct Run {
    glm::vec3 normal;
    float plane;
    std::uint32_t triangles;
  } want[] = {{{1, 0, 0}, 1, 6},   {{0, 0, 1}, 1, 6},    {{0, 0, 0}, 0, 1}, {{0, 1, 0}, 2, 6},
              {{0, -1, 0}, 0, 6}, {{-1, 0, 0}, -19, 6}, {{0, 0, -1}, 1, 6}};
  ASSERT_EQ(m.facingRuns.size(), std::size(want));
  std::uint32_t next = 0;
  for (std::size_t r = 0; r < std::size(want); ++r) {
    const cb::FacingRun& run = m.facingRuns[r];
    SCOPED_TRACE(r);
    EXPECT_EQ(run.normal, want[r].normal);
    EXPECT_NEAR(run.plane, want[r].plane, 1e-4f);
    // Runs must follow one another without gaps: the first two take 18 indices each, so the
    // slanted triangle starts at 36 and the next run at 39.
    EXPECT_EQ(run.firstIndex, next);
    EXPECT_EQ(run.indexCount, want[r].triangles * 3);
    next += run.indexCount;
  }
  // Meshes with submeshes of their own keep their order.
  Mesh parts = rowOfBoxes(2);
  parts.submeshes = {{0, 36}, {36, 36}};
  const auto order = parts.indices;
  cb::groupByFacing(parts);
  EXPECT_TRUE(parts.facingRuns.empty());
  EXPECT_EQ(parts.indices, order);
}

TEST(MeshRelease, DroppingTheCpuCopyKeepsBoundsAndTheTriangleRuns) {
  Mesh m = rowOfBoxes(3);
  const cb::Bounds bounds = m.bounds;
  // Taken before the release, as the index list is empty afterwards while the submesh must still
  // report this count.
  const auto indices = static_cast<std::uint32_t>(m.indices.size());
  m.releaseCpuCopy();
  EXPECT_TRUE(m.released);
  EXPECT_TRUE(m.positions.empty() && m.normals.empty() && m.colors.empty() && m.indices.empty());
  EXPECT_EQ(m.positions.capacity() + m.normals.capacity() + m.colors.capacity() +
                m.indices.capacity(),
            0u)
      << "the lists' memory is freed, not only emptied";
  EXPECT_EQ(m.bounds.min, bounds.min);
  EXPECT_EQ(m.bounds.max, bounds.max);
  ASSERT_EQ(m.submeshCount(), 1);
  EXPECT_EQ(m.submesh(0).indexCount, indices);
}

// With no renderer, a built scene's scenery drops its CPU copy, wherever it sits (inactive and
// disabled renderers too); meshes not marked for release, and moving ones, keep theirs.
TEST(MeshRelease, ARunWithNoRendererDropsTheSceneryOnceTheSceneIsBuilt) {
  cb::Engine engine;
  cb::MeshReleaseSystem release;
  engine.addSystem(&release);
  auto scenery = [](bool marked, bool dynamic) {
    auto m = cb::share(rowOfBoxes(2));
    m->releaseAfterUpload = marked;
    m->dynamic = dynamic;
    return m;
  };
  // `kept` lacks the mark and `moving` has it but is dynamic, so each fails just one of the two
  // conditions for release.
  const cb::MeshPtr shown = scenery(true, false), hidden = scenery(true, false),
                    kept = scenery(false, false), moving = scenery(true, true);
  engine.registerScene("City", [&](cb::Scene& s) {
    cb::SceneObject& root = s.create("Root");
    root.add<cb::MeshRenderer>(shown, nullptr);
    root.add<cb::MeshRenderer>(kept, nullptr);
    cb::SceneObject& off = s.create("Off", &root);
    off.add<cb::MeshRenderer>(hidden, nullptr)->setEnabled(false);
    off.add<cb::MeshRenderer>(moving, nullptr);
    off.setActive(false);
  });
  // Copied before loading. All four meshes come from the same row of two boxes, so these bounds
  // serve for `hidden` as well.
  const cb::Bounds bounds = shown->bounds;
  ASSERT_TRUE(engine.loadSceneNow("City"));
  for (const auto& m : {shown, hidden}) {
    EXPECT_TRUE(m->released);
    EXPECT_TRUE(m->positions.empty() && m->indices.empty());
    EXPECT_EQ(m->bounds.max, bounds.max);
  }
  for (const auto& m : {kept, moving}) {
    EXPECT_FALSE(m->released);
    EXPECT_EQ(m->problem(), "");
  }
}
