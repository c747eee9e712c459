/*
 * The arrow is tested in three layers: the mesh built from a length and a shape, the pose computed
 * from two points, and the drawer component that joins both inside a running engine. The component
 * tests load a scene, set the end points and run frames before they look at the renderer. Expected
 * positions come from the same span function that the mesh tests check against the bounds, so a
 * change to the gaps shows up in both places.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "packages/arrows/arrow_drawer.hpp"

namespace {

// The world-space tip and tail of an arrow: the mesh's extremes along its object's forward.
struct Ends {
  glm::vec3 tail, tip;
};

// Measures along the local z axis at x = 0 and y = 0, which fits a flat mesh centred on that axis.
// The mesh must exist and have vertices; with none, the starting limits would come back as the
// ends.
Ends worldEnds(const cb::ArrowDrawer& a) {
  const cb::Mesh& m = *a.meshRenderer()->mesh;
  float lo = 1e9f, hi = -1e9f;
  for (const auto& p : m.positions) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
  return {a.object().transformPoint({0, 0, lo}), a.object().transformPoint({0, 0, hi})};
}

}  // namespace

TEST(ArrowMesh, IsAFlatUpFacingArrowAsLongAsItsSpan) {
  struct Case {
    float length;
    float tail, tip;  // expected span
  };
  cb::ArrowShape shape;  // 0.4 m gaps
  // The gap at each end shrinks on short arrows. At 10 m it is the full 0.4, at 2 m 0.4 is exactly
  // a fifth of the length, and at 1 m it drops to 0.2, leaving 0.2 to 0.8.
  const std::vector<Case> cases = {{10, 0.4f, 9.6f}, {2, 0.4f, 1.6f}, {1, 0.2f, 0.8f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    cb::Mesh m = cb::buildArrowMesh(k.length, shape);
    EXPECT_EQ(m.problem(), "");
    EXPECT_EQ(m.triangleCount(), 3u);
    EXPECT_NEAR(m.bounds.min.z, k.tail, 1e-5f);
    EXPECT_NEAR(m.bounds.max.z, k.tip, 1e-5f);
    EXPECT_EQ(m.bounds.min.y, 0.0f);
    EXPECT_EQ(m.bounds.max.y, 0.0f);
    EXPECT_NEAR(m.bounds.max.x, shape.headWidth / 2, 1e-5f);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                c = m.positions[m.indices[t + 2]];
      // The triangles lie flat, so the cross product points straight up or down. Swapping two
      // indices of a triangle would flip its sign.
      EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3 << " faces down";
    }
    // The tip is the one vertex at the far end, centred.
    EXPECT_EQ(std::count_if(m.positions.begin(), m.positions.end(),
                            [&](auto& p) { return p.z == m.bounds.max.z; }),
              1);
  }
  EXPECT_TRUE(cb::buildArrowMesh(0, shape).positions.empty());
}

TEST(ArrowMesh, ARepeatingShapeLaysARowOfArrowsEndingAtTheSpansEnd) {
  struct Case {
    float length, repeat;
    int arrows;
  };
  // With 0.4 m gaps, 100.8 m leaves 100 m for ten arrows and 30.8 m leaves 30 m for three. 12 m
  // leaves 11.2 m, enough for one; 5 m is less than one repeat but still gets an arrow, and a
  // repeat of 0 means a single arrow.
  const std::vector<Case> cases = {
      {100.8f, 10, 10}, {30.8f, 10, 3}, {12, 10, 1}, {5, 10, 1}, {100.8f, 0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.length << " m every " << k.repeat);
    cb::ArrowShape shape;
    shape.repeat = k.repeat;
    cb::Mesh m = cb::buildArrowMesh(k.length, shape);
    EXPECT_EQ(m.problem(), "");
    ASSERT_EQ(m.triangleCount(), 3u * static_cast<std::size_t>(k.arrows));
    glm::vec2 span = cb::arrowSpan(k.length, shape);
    EXPECT_NEAR(m.bounds.max.z, span.y, 1e-4f);
    // The tips (every seventh vertex) are evenly spaced, so the row reads as one rhythm.
    std::vector<float> tips;
    // Each arrow takes seven vertices with its tip last, so the tips sit at 6, 13, 20 and so on. A
    // row of one has no pair to compare.
    for (std::size_t v = 6; v < m.positions.size(); v += 7) tips.push_back(m.positions[v].z);
    for (std::size_t i = 1; i < tips.size(); ++i) {
      EXPECT_NEAR(tips[i] - tips[i - 1], (span.y - span.x) / static_cast<float>(k.arrows), 1e-3f);
      EXPECT_GT(tips[i] - tips[i - 1], 0.9f * k.repeat) << "arrows crowd";
    }
  }
}

TEST(ArrowPose, PointsFromStartToEndWithoutRoll) {
  struct Case {
    glm::vec3 start, end;
  };
  // Along z, along negative x, a backward diagonal of length 5, and a climb of 2 m over 10 m.
  const std::vector<Case> cases = {{{0, 0, 0}, {0, 0, 10}},
                                   {{5, 0, 5}, {-5, 0, 5}},
                                   {{0, 0, 0}, {3, 0, -4}},
                                   {{0, 0, 0}, {10, 2, 0}}};
  for (const Case& k : cases) {
    cb::ArrowPose p = cb::arrowPose(k.start, k.end, 0.1f);
    ASSERT_TRUE(p.valid);
    EXPECT_NEAR(p.length, glm::length(k.end - k.start), 1e-5f);
    // The lift goes straight up in world space, even on a slope, and is not part of the length.
    EXPECT_EQ(p.position, k.start + glm::vec3(0, 0.1f, 0));
    glm::vec3 forward = p.rotation * glm::vec3(0, 0, 1), right = p.rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::dot(forward, glm::normalize(k.end - k.start)), 1.0f, 1e-5f);
    // A level right axis means no roll; the climbing case is the one that would show a tilt.
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);
  }
  // Two equal points give no direction, so the pose is marked invalid.
  EXPECT_FALSE(cb::arrowPose({1, 0, 1}, {1, 0, 1}, 0.1f).valid);
}

// The route guidance: one copy of the template per segment of a path, each given its two corners.
TEST(ArrowDrawer, CopiesOfTheTemplateLayOneArrowPerSegment) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  cb::ArrowDrawer* arrowTemplate = nullptr;
  // The scene function runs on loading and fills in the pointer, so the template can be used only
  // after the load below.
  engine.registerScene(
      "S", [&](cb::Scene& s) { arrowTemplate = s.create("arrowobj").add<cb::ArrowDrawer>(); });
  engine.loadSceneNow("S");
  engine.runFrame(1.0 / 60);
  // A template with no length draws nothing.
  ASSERT_NE(arrowTemplate->meshRenderer(), nullptr);
  EXPECT_FALSE(arrowTemplate->meshRenderer()->enabled());

  // Five corners make four segments: 40 m, 25 m, a short one of 3 m, and one that climbs 1 m over
  // 35 m.
  const std::vector<glm::vec3> corners = {
      {0, 0, 0}, {0, 0, 40}, {25, 0, 40}, {25, 0, 43}, {60, 1, 43}};
  std::vector<cb::ArrowDrawer*> arrows;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    auto* a = engine.instantiate(arrowTemplate->object()).get<cb::ArrowDrawer>();
    a->setPoints(corners[i], corners[i + 1]);
    arrows.push_back(a);
  }
  engine.runFrame(1.0 / 60);
  ASSERT_EQ(arrows.size(), corners.size() - 1);
  for (std::size_t i = 0; i < arrows.size(); ++i) {
    SCOPED_TRACE(i);
    const cb::ArrowDrawer& a = *arrows[i];
    ASSERT_TRUE(a.meshRenderer()->enabled());
    glm::vec3 seg = corners[i + 1] - corners[i];
    EXPECT_NEAR(a.length(), glm::length(seg), 1e-4f);
    Ends e = worldEnds(a);
    glm::vec3 dir = glm::normalize(e.tip - e.tail);
    EXPECT_NEAR(glm::dot(dir, glm::normalize(seg)), 1.0f, 1e-5f);
    // The span is measured from the segment's start: about 0.4 to 39.6 on the first, and 0.4 to
    // 2.6 on the 3 m one.
    glm::vec2 span = cb::arrowSpan(a.length(), a.shape);
    EXPECT_NEAR(glm::length(e.tip - e.tail), span.y - span.x, 1e-3f);
    // On the segment, a little above the road.
    glm::vec3 lift(0, a.lift, 0);
    EXPECT_LT(glm::length(e.tail - (corners[i] + glm::normalize(seg) * span.x + lift)), 1e-3f);
    EXPECT_LT(glm::length(e.tip - (corners[i] + glm::normalize(seg) * span.y + lift)), 1e-3f);
    // Each copy has a mesh of its own.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(arrows[j]->meshRenderer()->mesh, a.meshRenderer()->mesh);
  }
  // Moving a point through the field lays the arrow again.
  arrows[0]->endPoint = {0, 0, 20};
  // The field was set without calling setPoints, and one frame is enough for the drawer to pick it
  // up: the length goes from 40 to 20.
  engine.runFrame(1.0 / 60);
  EXPECT_NEAR(arrows[0]->length(), 20.0f, 1e-4f);
}

TEST(ArrowDrawer, PulsesGentlyAroundItsColour) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  cb::ArrowDrawer* a = nullptr;
  engine.registerScene("S", [&](cb::Scene& s) { a = s.create("Arrow").add<cb::ArrowDrawer>(); });
  engine.loadSceneNow("S");
  a->setPoints({0, 0, 0}, {0, 0, 10});
  // The limits start at the wrong ends so that the first frame replaces them.
  float lo = 1, hi = 0;
  // Two seconds of frames, which have to take in both the brightest and the dimmest moment of the
  // pulse.
  for (int i = 0; i < 120; ++i) {
    engine.runFrame(1.0 / 60);
    // Dividing by the base colour leaves just the pulse factor, whatever the colour is, as long as
    // its green is not zero.
    float g = a->meshRenderer()->color.g / a->color.g;
    lo = std::min(lo, g), hi = std::max(hi, g);
  }
  // The pulse only dims: it peaks at the full colour and dips by pulseAmount, so an amount of 0.2
  // would give a low of 0.8.
  EXPECT_NEAR(hi, 1.0f, 0.01f);
  EXPECT_NEAR(lo, 1.0f - a->pulseAmount, 0.01f);
}
