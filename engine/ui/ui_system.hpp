#pragma once
// The UI's part in the frame: layout, touches, navigation and the draw list.
//
// The app adds the UiSystem to the engine after the InputSystem, so that its input() phase runs
// after Input::beginFrame and sees this frame's touches and keys; and before the renderer, so that
// the renderer draws this frame's list. Each frame:
//   input(): lays out every active root canvas for the screen size, then dispatches touches (each
//     touch is a pointer; the mouse is touch 0) to the pointer handler under them — canvases by
//     descending sortingOrder, and within one the last drawn element first — then keyboard
//     navigation (Tab and Shift+Tab select, arrows move, Return submits) and typed text to the
//     focused input field;
//   draw(): lays out again (behaviours moved things during the frame) and fills drawList() with
//     every visible graphic in window pixels, canvases in ascending sortingOrder, each in hierarchy
//     order (parent before children, children in order). Until something first asks for the list
//     (the renderer, when there is one, takes it at set-up) draw() only lays out: a headless run
//     pays for no list nobody reads, and a late first ask gets the list built then.
// Everything works headless: no GL is involved, so tests and the driver lay out and tap too.

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine_system.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/ui/rect.hpp"

namespace cb {
class Engine;
class SceneObject;
}  // namespace cb

namespace cb::ui {

class Canvas;
class Graphic;
class InputField;
class PointerHandler;
class RectTransform;
class Selectable;

class UiSystem : public EngineSystem {
 public:
  // The pointer id of driver taps, apart from every real touch.
  static constexpr int kDriverPointer = 1000;

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // ---- the frame
  // The window size in pixels; the app sets it every frame (1280x720 until then).
  void setScreenSize(glm::ivec2 size);
  glm::ivec2 screenSize() const { return screen_; }
  void input() override;
  void draw() override;
  void sceneLoaded(Scene&) override;
  void sceneUnloading(Scene&) override;
  // Lays out every active root canvas now.
  void layout();
  void buildDrawList();
  // Asking once makes every later draw() fill the list.
  const DrawList2D& drawList() const;
  // Active root canvases in drawing order.
  std::vector<Canvas*> canvases();

  // ---- touches (the dispatch path real touches take)
  void pointerDown(int pointerId, glm::vec2 screen);
  void pointerMove(int pointerId, glm::vec2 screen);
  void pointerUp(int pointerId, glm::vec2 screen, bool canceled = false);
  // The topmost graphic that catches touches at a window pixel.
  Graphic* raycast(glm::vec2 screen);
  // The handler a press at that pixel would go to.
  PointerHandler* handlerAt(glm::vec2 screen);
  // A touch that went down on the UI (game code leaves such touches alone).
  bool isTouchOverUi(int touchId) const;

  // ---- the driver
  // Why a tap at the element's centre would not reach it: "hidden" (not active in the hierarchy,
  // not under an active canvas, of zero size, or off screen), "covered by <path>" (another
  // element catches touches there), "not interactable" (nothing there takes taps, or it is not
  // interactable). None when the tap would reach a handler that accepts it.
  std::optional<std::string> tapRefusal(const SceneObject& element);
  glm::vec2 screenCentre(const SceneObject& element);
  // Presses and releases at the element's centre through the touch dispatch, as a finger would
  // (the tap lands on whatever is there). Returns what tapRefusal said beforehand; a hidden
  // element is not tapped.
  std::optional<std::string> tap(const SceneObject& element);
  void tapAt(glm::vec2 screen);

  // ---- text input
  // Wired by the app to the platform: true with the field's screen rectangle starts text input
  // (the on-screen keyboard), false stops it.
  std::function<void(bool active, Rect screenRect)> onTextInputRequest;
  InputField* focusedField() const;
  void focus(InputField* field);
  // Ends the edit of the focused field (its onEndEdit is raised).
  void unfocus();

  // ---- navigation
  bool navigation = true;
  Selectable* selected() const;
  void select(Selectable* selectable);

  // ---- canvases (Canvas calls these)
  void canvasEnabled(Canvas& canvas);
  void canvasDisabled(Canvas& canvas);

 private:
  struct Frame {
    Rect rect;
    glm::mat3 toCanvas{1.0f};
    bool axisAligned = true;
  };
  struct Node {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    std::size_t firstGraphic = 0, graphicCount = 0;
    Rect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocksRaycasts = true;
  };
  struct Pointer {
    Ref<PointerHandler> target;
    bool delivered = false;  // the target accepted the press and gets the rest
    bool overUi = false;
    glm::vec2 pressPosition{0};
    glm::vec2 lastPosition{0};
  };

  void ensureLayout();
  void layoutCanvas(Canvas& canvas);
  void visit(SceneObject& o, const Frame& parent, Canvas& canvas, Rect clip, bool clipped,
             float alpha, bool blocks, bool isCanvasRoot);
  PointerHandler* handlerFor(const SceneObject* o) const;
  const Node* nodeFor(const SceneObject& o);
  void rescanCanvases();
  void navigate();
  void touched() { stale_ = true; }

  Engine& engine_;
  glm::ivec2 screen_{1280, 720};
  std::vector<Ref<Canvas>> canvases_;  // in the order enabled
  bool rescan_ = true;
  std::vector<Node> nodes_;
  std::vector<Graphic*> graphics_;
  std::unordered_map<const SceneObject*, std::size_t> nodeOf_;
  bool nodeOfFilled_ = false;
  bool stale_ = true;
  DrawList2D drawList_;
  mutable bool listWanted_ = false;
  bool listBehind_ = true;  // draw() skipped the list: the next ask builds it
  std::map<int, Pointer> pointers_;
  Ref<InputField> focused_;
  Ref<Selectable> selected_;
  std::unordered_set<std::uint64_t> reported_;  // objects already logged as misconfigured
};

}  // namespace cb::ui
