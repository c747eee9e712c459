/*
 * Checks that the UI recomputes layout just where a change calls for it, and that the results are
 * still right afterwards. Each test starts from the same tree of two canvases, makes a change,
 * runs a frame and then looks at layout version numbers, screen rectangles, drawn vertices or
 * whether a button accepts taps. Changes within a test build on one another, so the order of the
 * steps matters to the expected values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using namespace uitest;

// The tree the cases change: two panels side by side, the first with a stretched child and a
// label, and a second canvas with a CanvasGroup over a button.
void tree(cb::Scene& s) {
  auto& root = canvas(s, "Canvas");
  auto& left = image(s, root, "Left", {.position = {-300, 0}, .size = {400, 300}});
  // Anchors at opposite corners make the size relative to the parent: -20 means 20 less than Left,
  // so Fill starts at 380 by 280.
  auto& fill =
      image(s, left, "Fill", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-20, -20}});
  auto& label = element(s, fill, "Label", {.size = {300, 60}});
  label.add<ui::Text>()->text = "Go";
  image(s, root, "Right", {.position = {300, 0}, .size = {400, 300}});
  auto& front = canvas(s, "Front", 1);
  auto& group = element(s, front, "Group", {.position = {0, -300}, .size = {300, 100}});
  group.add<ui::CanvasGroup>();
  button(s, group, "Ok", {.size = {200, 80}});
}

// The elements whose versions are watched. Their paths are looked up anew on each call, so a
// change passed to relaidBy must leave all five in place.
const char* const kElements[] = {"/Canvas/Left", "/Canvas/Left/Fill", "/Canvas/Left/Fill/Label",
                                 "/Canvas/Right", "/Front/Group/Ok"};

class DirtyLayout : public UiTest {
 protected:
  void SetUp() override { build(tree); }
  std::map<std::string, std::uint64_t> versions() {
    std::map<std::string, std::uint64_t> v;
    for (const char* path : kElements) v[path] = get<ui::RectTransform>(path).layoutVersion();
    return v;
  }
  // The elements whose computed layout moved on over one frame after `change`.
  std::vector<std::string> relaidBy(const std::function<void()>& change) {
    // The comparison is for any difference in version, not for a count of layouts. Results come
    // out in the map's key order, so expected lists must be sorted by path.
    auto before = versions();
    change();
    frame();
    std::vector<std::string> out;
    for (auto& [path, v] : versions())
      if (v != before[path]) out.push_back(path);
    return out;
  }
  ui::Rect rectOf(const char* path) { return get<ui::RectTransform>(path).screenRect(); }
};

TEST_F(DirtyLayout, AChangeRelaysItsSubtreeAndNothingElse) {
  using Paths = std::vector<std::string>;
  // The baseline: without it, an element laid out again on every frame would make the later lists
  // meaningless.
  EXPECT_EQ(relaidBy([] {}), Paths{}) << "a frame with nothing changed lays nothing out again";
  EXPECT_EQ(relaidBy([&] {
              get<ui::RectTransform>("/Canvas/Left").sizeDelta = {500, 300};
            }),
            (Paths{"/Canvas/Left", "/Canvas/Left/Fill"}))
      << "the stretched child follows; the centred label keeps its place";
  // Left is now 500 wide, and 500 - 20 = 480.
  EXPECT_FLOAT_EQ(rectOf("/Canvas/Left/Fill").size.x, 480);
  // Moving Left shifts its whole subtree, so this time the label is in the list too, unlike after
  // the resize.
  EXPECT_EQ(relaidBy([&] { get<ui::RectTransform>("/Canvas/Left").anchoredPosition.y = 40; }),
            (Paths{"/Canvas/Left", "/Canvas/Left/Fill", "/Canvas/Left/Fill/Label"}));
  EXPECT_EQ(relaidBy([&] { get<ui::RectTransform>("/Canvas/Right").rotation = 10; }),
            Paths{"/Canvas/Right"});
  EXPECT_EQ(relaidBy([&] {
              ui.setScreenSize({1920, 1080});
            }),
            (Paths{"/Canvas/Left", "/Canvas/Left/Fill", "/Canvas/Left/Fill/Label", "/Canvas/Right",
                   "/Front/Group/Ok"}))
      << "a new screen size moves every canvas";
}

TEST_F(DirtyLayout, ReparentingAndReenablingLayOutAgainstTheNewParent) {
  // A copy taken before the move, so the label is compared with where Right stood at the start.
  const ui::Rect right = rectOf("/Canvas/Right");
  auto& label = find("/Canvas/Left/Fill/Label");
  label.setParent(&find("/Canvas/Right"), false);
  frame();
  // The label has no offset of its own, so its centre must fall on that of its new parent.
  EXPECT_EQ(get<ui::RectTransform>("/Canvas/Right/Label").screenCentre(), right.centre());

  // Moved to the other canvas: its canvas, and what a tap there reaches, follow.
  label.setParent(&find("/Front/Group"), false);
  frame();
  EXPECT_EQ(get<ui::RectTransform>("/Front/Group/Label").canvas(), &get<ui::Canvas>("/Front"));
  EXPECT_EQ(ui.screenCentre(label), rectOf("/Front/Group").centre());

  // Changed while inactive, laid out on its return.
  auto& fill = find("/Canvas/Left/Fill");
  // Left shrinks while Fill is inactive, and a frame passes before Fill returns. It must not come
  // back with its old width of 380 but with 200 - 20 = 180.
  fill.setActive(false);
  frame();
  get<ui::RectTransform>("/Canvas/Left").sizeDelta = {200, 100};
  frame();
  fill.setActive(true);
  frame();
  EXPECT_FLOAT_EQ(rectOf("/Canvas/Left/Fill").size.x, 180);
  EXPECT_EQ(ui.tapRefusal(fill), "not interactable") << "found where it now is";
}

TEST_F(DirtyLayout, TextMeshFollowsItsTextAndPlace) {
  // Draws once before anything changes, so that the later edits have to update text that has
  // already been drawn.
  ui.drawList();
  // Marks the label's vertices: glyphBox picks them by exact colour, so nothing else in the tree
  // may use this one.
  const glm::vec4 ink{0.1f, 0.2f, 0.3f, 1};
  get<ui::Text>("/Canvas/Left/Fill/Label").color = ink;
  // The label's glyphs: the quads of its colour, wherever batching put them.
  auto glyphBox = [&] {
    frame();
    const auto& list = ui.drawList();
    // The bounds start inside out. If no vertex matches, the size comes out negative and the
    // ASSERT_GT below stops the test.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : list.vertices)
      if (v.color == ink) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    return ui::Rect{lo, hi - lo};
  };
  const ui::Rect first = glyphBox();
  ASSERT_GT(first.size.x, 0);
  // Asking again with nothing changed must give the very same box.
  EXPECT_EQ(glyphBox(), first);
  get<ui::RectTransform>("/Canvas/Left").anchoredPosition.x += 50;
  ui::Rect moved = glyphBox();
  EXPECT_FLOAT_EQ(moved.min.x, first.min.x + 50);
  get<ui::Text>("/Canvas/Left/Fill/Label").text = "Go on";
  EXPECT_GT(glyphBox().size.x, moved.size.x);
}

TEST_F(DirtyLayout, ACanvasGroupsInteractableReachesItsChildren) {
  // Both references are kept while the button changes parents below, so reparenting has to move
  // the object and not recreate it.
  auto& ok = get<ui::Button>("/Front/Group/Ok");
  auto& group = get<ui::CanvasGroup>("/Front/Group");
  struct Step {
    const char* what;
    std::function<void()> change;
    bool interactable;
  };
  // Each step starts from the state the last one left. The group still refuses when it is
  // disabled, so the button is freed by the disabling alone, and enabling the group blocks it
  // again. The same refusal then lifts when the button leaves and returns when it comes back.
  const Step steps[] = {
      {"a group that allows", [] {}, true},
      {"the group refuses", [&] { group.interactable = false; }, false},
      {"the group is disabled", [&] { group.setEnabled(false); }, true},
      {"enabled again", [&] { group.setEnabled(true); }, false},
      {"the button leaves the group",
       [&] { find("/Front/Group/Ok").setParent(&find("/Front"), false); }, true},
      {"and comes back", [&] { find("/Front/Ok").setParent(&find("/Front/Group"), false); }, false},
      {"the group allows again", [&] { group.interactable = true; }, true},
  };
  for (const Step& s : steps) {
    s.change();
    // Asked both before and after a frame, so an answer that waits for the next layout fails here.
    EXPECT_EQ(ok.isInteractable(), s.interactable) << s.what << " (at once)";
    frame();
    EXPECT_EQ(ok.isInteractable(), s.interactable) << s.what;
    // The tap path must agree with the button: no refusal exactly when it is interactable.
    EXPECT_EQ(ui.tapRefusal(ok.object()) == std::nullopt, s.interactable) << s.what;
  }
}

}  // namespace
