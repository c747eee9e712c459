/*
 * Lays out the canvases of one engine, paints them into a draw list and sends touches, keys and
 * text focus to their elements. A layout walks each canvas depth first and leaves two flat lists,
 * nodes_ and graphics_, in drawing order; painting reads them forwards and hit testing backwards,
 * so what is drawn last is hit first. Both hold raw pointers, so draw() marks them stale at its
 * end and later queries lay out again before reading them. Pressed handlers, the focused field and
 * the selection outlive a layout and are checked for null before use.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/draw_batcher.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/pointer_handler.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace cb::ui {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

// Leaves the engine's list so the engine never calls a system that is gone.
UiSystem::~UiSystem() {
  // Comparing addresses does not touch the engine itself, so nothing is called on it when it is no
  // longer the current one.
  if (Engine::current() == &engine_) engine_.removeSystem(this);
}

// Each side is kept at 1 or more, so a canvas scale is never worked out from an empty screen.
void UiSystem::setScreenSize(glm::ivec2 size) {
  size = glm::max(size, glm::ivec2(1));
  if (size != screen_) touched();
  screen_ = size;
}

// ---------------------------------------------------------------- canvases

void UiSystem::canvasEnabled(Canvas& canvas) {
  // Enabling twice must add one entry: a rescan reports canvases that may already be listed, and a
  // duplicate would be laid out and drawn twice.
  for (auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
  touched();
}

void UiSystem::canvasDisabled(Canvas& canvas) {
  // References whose canvas is already gone are swept out in the same pass.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
  touched();
}

// Canvases enabled before this system joined the engine never told it: look for them.
void UiSystem::rescanCanvases() {
  rescan_ = false;
  engine_.forEachObject([&](SceneObject& o) {
    // This return leaves the lambda, so it skips one object and the search goes on.
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    for (auto* c : o.getAll<Canvas>())
      if (c->isActiveAndEnabled()) canvasEnabled(*c);
  });
}

void UiSystem::sceneLoaded(Scene&) {
  // The search itself waits until canvases() is next called.
  rescan_ = true;
  touched();
}

// The node lists, pointers, focus and selection may refer to objects of the scene, so they are
// dropped here. canvases_ stays; canvases() filters out entries that are gone or disabled.
void UiSystem::sceneUnloading(Scene&) {
  pointers_.clear();
  focused_.reset();
  selected_.reset();
  nodes_.clear();
  graphics_.clear();
  nodeOf_.clear();
  nodeOfFilled_ = false;
  touched();
}

// Returns the outermost active canvases, lowest sortingOrder first, so higher ones are drawn on
// top. A canvas dropped here for being disabled comes back through canvasEnabled().
std::vector<Canvas*> UiSystem::canvases() {
  if (rescan_) rescanCanvases();
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c || !c->isActiveAndEnabled(); });
  std::vector<Canvas*> out;
  for (auto& ref : canvases_) {
    Canvas* c = ref.get();
    // A canvas inside another is laid out as part of the outer one.
    bool nested = false;
    for (SceneObject* p = c->object().parent(); p && !nested; p = p->parent())
      for (auto& b : p->behaviours())
        if (auto* outer = behaviourAs<Canvas>(b.get()); outer && outer->isActiveAndEnabled())
          nested = true;
    if (!nested) out.push_back(c);
  }
  // The stable sort keeps canvases of equal sortingOrder in the order they were registered, so
  // their stacking does not change from frame to frame.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

// ---------------------------------------------------------------- layout

void UiSystem::ensureLayout() {
  if (stale_) layout();
}

void UiSystem::layout() {
  stale_ = false;
  nodes_.clear();
  graphics_.clear();
  // The index holds positions in nodes_, so it is void as soon as that list is rebuilt; nodeFor()
  // fills it again on demand.
  nodeOf_.clear();
  nodeOfFilled_ = false;
  for (Canvas* c : canvases()) layoutCanvas(*c);
}

void UiSystem::layoutCanvas(Canvas& canvas) {
  glm::vec2 screen{static_cast<float>(screen_.x), static_cast<float>(screen_.y)};
  float scale = Canvas::scaleFor(screen, canvas.referenceResolution, canvas.matchWidthOrHeight);
  glm::vec2 size = screen / scale;
  // Must come before visit(), which reads the scale and size back from the canvas. A 1280 by 720
  // screen at scale 2 makes a canvas of 640 by 360 units.
  canvas.setLayout(scale, size);
  Frame root{{{0, 0}, size}, glm::mat3(1.0f), true};
  if (auto* rt = canvas.object().get<RectTransform>()) {
    rt->layoutAsCanvas(size);
    rt->setCanvas(&canvas, scale, size.y);
  }
  visit(canvas.object(), root, canvas, {}, false, 1, true, true);
}

// Clip, alpha and blocks are passed by value: what an object changes reaches its own node and its
// descendants but not its siblings. An object without a RectTransform hands its parent's frame on
// to its children.
void UiSystem::visit(SceneObject& o, const Frame& parent, Canvas& canvas, Rect clip, bool clipped,
                     float alpha, bool blocks, bool isCanvasRoot) {
  RectTransform* rt = o.get<RectTransform>();
  Frame frame = parent;
  if (rt) {
    // The root was placed by layoutCanvas(). A nested canvas arrives here with isCanvasRoot false
    // and is placed like any other element.
    if (!isCanvasRoot) {
      rt->layoutIn(parent.rect, parent.toCanvas, parent.axisAligned);
      rt->setCanvas(&canvas, canvas.scaleFactor(), canvas.size().y);
    }
    frame = {rt->rect(), rt->localToCanvas(), rt->axisAligned()};
  }
  // One pass over the object's behaviours: groups and masks shape what follows, selectables
  // refresh before their children are laid out (a slider places its fill and handle, a field its
  // text), graphics are listed for drawing and hit testing.
  const std::size_t firstGraphic = graphics_.size();
  const double now = engine_.time().unscaledTime;
  // The node is made after this loop, so a group or mask also affects graphics of the same object
  // that come before it in the list.
  for (auto& b : o.behaviours()) {
    Behaviour* behaviour = b.get();
    if (auto* group = behaviourAs<CanvasGroup>(behaviour)) {
      if (!group->enabled()) continue;
      // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
      alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
      // Once a group turns this off, no group further down can turn it on again.
      blocks = blocks && group->blocksRaycasts;
    } else if (auto* mask = behaviourAs<RectMask>(behaviour)) {
      if (!mask->enabled() || !rt) continue;
      // The first mask sets the clip and later ones can only narrow it. The clipped flag is what
      // tells "no mask" from a mask with an empty area.
      clip = clipped ? intersect(clip, rt->screenRect()) : rt->screenRect();
      clipped = true;
    } else if (auto* s = behaviourAs<Selectable>(behaviour)) {
      if (s->isActiveAndEnabled()) s->refresh(now);
    } else if (auto* g = behaviourAs<Graphic>(behaviour)) {
      if (!g->isActiveAndEnabled()) continue;
      if (!rt) {
        // Slot index and generation together name the object, so it is reported once rather than
        // at every layout, while a later object in the same slot gets its own warning.
        std::uint64_t key =
            (static_cast<std::uint64_t>(o.handleId().index) << 32) | o.handleId().generation;
        if (reported_.insert(key).second)
          logWarning(std::string(g->typeName()) + " on " + o.path() +
                     " has no RectTransform; it is not drawn");
        continue;
      }
      graphics_.push_back(g);
    }
  }

  // The object's graphics form one unbroken run in graphics_ because its children are visited only
  // afterwards; the count has to be taken before that.
  Node node{&o, rt, &canvas, firstGraphic, 0, clip, clipped, alpha, blocks};
  node.graphicCount = graphics_.size() - node.firstGraphic;
  nodes_.push_back(node);

  for (SceneObject* child : o.children())
    if (child->activeSelf() && !child->destroyPending())
      visit(*child, frame, canvas, clip, clipped, alpha, blocks, false);
}

// ---------------------------------------------------------------- drawing

void UiSystem::draw() {
  // The layout also refreshes what selectables show (tints, a field's text, a slider's fill), so
  // it runs whether or not anything draws.
  layout();
  // Until drawList() has been asked for once, no list is built; the skipped work is only noted.
  if (listWanted_) buildDrawList();
  else listBehind_ = true;
  // Objects may go at the end of the frame: the node list is not trusted after this.
  stale_ = true;
}

namespace {
// Rounds outwards so partly covered pixels stay visible: 10.2 to 20.7 becomes start 10, width 11.
// The size never goes below 0, which keeps an empty clip distinct from the -1 that buildDrawList()
// passes for unclipped nodes.
glm::ivec4 clipPixels(const Rect& r) {
  glm::ivec2 lo = glm::ivec2(glm::floor(r.min));
  glm::ivec2 hi = glm::ivec2(glm::ceil(r.max()));
  return {lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y)};
}
}  // namespace

const DrawList2D& UiSystem::drawList() const {
  listWanted_ = true;
  // The list is filled by the system that owns it; asking for it is not a change to the UI.
  if (listBehind_) const_cast<UiSystem*>(this)->buildDrawList();
  return drawList_;
}

void UiSystem::buildDrawList() {
  listBehind_ = false;
  // Does nothing when called from draw(), which has just laid out; a late call from drawList()
  // finds the nodes stale and needs it.
  ensureLayout();
  drawList_.clear();
  double now = engine_.time().unscaledTime;
  for (const Node& n : nodes_) {
    // Fully faded nodes are skipped here, but raycast() does not look at alpha: they still take
    // touches unless blocksRaycasts is off.
    if (!n.rect || n.graphicCount == 0 || n.alpha <= 0) continue;
    if (n.clipped && n.clip.empty()) continue;
    PaintContext ctx{drawList_,
                     *n.rect,
                     n.clipped ? clipPixels(n.clip) : glm::ivec4(0, 0, -1, -1),
                     n.alpha,
                     n.canvas->scaleFactor(),
                     now};
    for (std::size_t i = 0; i < n.graphicCount; ++i) {
      Graphic* g = graphics_[n.firstGraphic + i];
      // Asked again because a graphic may have been switched off since it was listed.
      if (g->isActiveAndEnabled()) g->paint(ctx);
    }
  }
  optimiseDrawList(drawList_, screen_);
}

// ---------------------------------------------------------------- hit testing

Graphic* UiSystem::raycast(glm::vec2 screen) {
  ensureLayout();
  // Runs from the topmost node down; the test before the decrement keeps the unsigned index from
  // wrapping below 0.
  for (std::size_t k = nodes_.size(); k-- > 0;) {
    const Node& n = nodes_[k];
    if (!n.blocksRaycasts || n.graphicCount == 0) continue;
    if (n.clipped && !n.clip.contains(screen)) continue;
    for (std::size_t i = n.graphicCount; i-- > 0;) {
      Graphic* g = graphics_[n.firstGraphic + i];
      // n.rect needs no null check: visit() lists graphics only for objects with a RectTransform,
      // and nodes without graphics were skipped above.
      if (g->raycastTarget && g->isActiveAndEnabled() && n.rect->containsScreenPoint(screen))
        return g;
    }
  }
  return nullptr;
}

// Finds the nearest active handler on the object or its ancestors. One that does not accept
// pointers still ends the search, so a press on it is not passed to a handler further up.
PointerHandler* UiSystem::handlerFor(const SceneObject* o) const {
  for (; o; o = o->parent())
    for (auto& b : o->behaviours())
      if (auto* h = behaviourAs<PointerHandler>(b.get()); h && h->isActiveAndEnabled()) return h;
  return nullptr;
}

PointerHandler* UiSystem::handlerAt(glm::vec2 screen) {
  Graphic* g = raycast(screen);
  return g ? handlerFor(&g->object()) : nullptr;
}

// Answers from the moment of the press: a touch that began beside the UI does not count as over it
// when it slides onto an element.
bool UiSystem::isTouchOverUi(int touchId) const {
  auto it = pointers_.find(touchId);
  return it != pointers_.end() && it->second.overUi;
}

// ---------------------------------------------------------------- touches

void UiSystem::pointerDown(int id, glm::vec2 screen) {
  // A second press with the same id first ends the old one as cancelled, so its handler gets a
  // release but no click.
  if (pointers_.count(id)) pointerUp(id, screen, true);
  select(nullptr);
  Graphic* hit = raycast(screen);
  PointerHandler* h = hit ? handlerFor(&hit->object()) : nullptr;
  // Pressing the focused field itself keeps the focus; a press anywhere else ends the edit.
  if (InputField* f = focusedField(); f && h != f) unfocus();
  Pointer p;
  p.target = h;
  p.overUi = hit != nullptr;
  p.pressPosition = p.lastPosition = screen;
  if (h && h->acceptsPointer()) {
    p.delivered = true;
    // Stored before the handler runs, so code it calls already finds this touch.
    pointers_[id] = p;
    h->onPointerDown({id, screen, screen, {0, 0}, true});
    touched();
  } else {
    // Undelivered presses are recorded too: isTouchOverUi() needs them, and later moves and
    // releases see that nothing is to be sent.
    pointers_[id] = p;
  }
}

void UiSystem::pointerMove(int id, glm::vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  glm::vec2 delta = screen - p.lastPosition;
  p.lastPosition = screen;
  PointerHandler* h = p.target.get();
  if (!p.delivered || !h) return;
  // Drags go to the handler that was pressed, wherever the touch is now; the last field tells it
  // whether the touch is still over it.
  PointerEvent e{id, screen, p.pressPosition, delta, handlerAt(screen) == h};
  h->onDrag(e);
  touched();
}

void UiSystem::pointerUp(int id, glm::vec2 screen, bool canceled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before any callback, so the release works on its own data and the id is free
  // if the handler starts a new press.
  Pointer p = it->second;
  pointers_.erase(it);
  PointerHandler* h = p.target.get();
  if (!p.delivered || !h) return;
  // Decided before onPointerUp(), which may move or hide elements. A click needs an uncancelled
  // release over the pressed handler.
  bool inside = !canceled && handlerAt(screen) == h;
  PointerEvent e{id, screen, p.pressPosition, screen - p.lastPosition, inside};
  h->onPointerUp(e);
  touched();
  // The handler may have gone during its own release.
  if (inside && p.target && h->acceptsPointer()) {
    h->onPointerClick(e);
    touched();
  }
}

void UiSystem::input() {
  // navigate() reads nodes_ directly, so the frame's input starts from a fresh layout.
  layout();
  if (InputField* f = focusedField(); f && !f->isInteractable()) unfocus();
  // A field focused during this frame's dispatch starts taking keys next frame, so the Return
  // that focused it does not also end the edit.
  InputField* editing = focusedField();

  const Input& in = Input::get();
  std::vector<Touch> touches = in.touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        pointerDown(t.id, t.position);
        break;
      case TouchPhase::Moved:
        pointerMove(t.id, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        // Down and up between two frames arrive as one ended touch: still a tap.
        if (!pointers_.count(t.id)) pointerDown(t.id, t.position);
        pointerUp(t.id, t.position);
        break;
      case TouchPhase::Canceled:
        pointerUp(t.id, t.position, true);
        break;
    }
  }
  // Touches that vanished without ending (the input was reset) let go without a click.
  std::vector<int> gone;
  // Ids are gathered first because pointerUp() erases from pointers_, which would break this loop.
  // The driver's pointer is exempt, as it does not come from the input's touches.
  for (auto& [id, p] : pointers_)
    if (id != kDriverPointer &&
        std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; }))
      gone.push_back(id);
  for (int id : gone) pointerUp(id, pointers_[id].lastPosition, true);

  navigate();
  if (InputField* f = focusedField(); f && f == editing) {
    f->takeInput(in);
    touched();
  }
}

// ---------------------------------------------------------------- the driver

// Only the driver asks by object: the index is made on its first question after a layout.
const UiSystem::Node* UiSystem::nodeFor(const SceneObject& o) {
  ensureLayout();
  if (!nodeOfFilled_) {
    nodeOfFilled_ = true;
    for (std::size_t i = 0; i < nodes_.size(); ++i) nodeOf_[nodes_[i].object] = i;
  }
  auto it = nodeOf_.find(&o);
  return it == nodeOf_.end() ? nullptr : &nodes_[it->second];
}

// Empty when a tap at the element's centre would reach it and be accepted, otherwise the reason it
// would not.
std::optional<std::string> UiSystem::tapRefusal(const SceneObject& element) {
  const Node* found = nodeFor(element);
  if (!element.activeInHierarchy() || !found) return "hidden";
  const Node& n = *found;
  if (!n.rect) return "hidden";
  Rect box = n.rect->screenRect();
  glm::vec2 centre = n.rect->screenCentre();
  Rect screen{{0, 0}, glm::vec2(screen_)};
  // Under half a pixel either way counts as hidden, as does a centre that is not a number, off
  // screen or cut away by a mask.
  if (box.size.x < 0.5f || box.size.y < 0.5f || std::isnan(centre.x) || !screen.contains(centre) ||
      (n.clipped && !n.clip.contains(centre)))
    return "hidden";

  Graphic* hit = raycast(centre);
  PointerHandler* mine = handlerFor(&element);
  PointerHandler* there = hit ? handlerFor(&hit->object()) : nullptr;
  if (hit) {
    SceneObject& h = hit->object();
    // A hit counts when it is the element, something inside it, or a graphic led to the same
    // handler: a label's tap may land on its button's background.
    bool reached = &h == &element || h.isChildOf(element) || (there && there == mine);
    if (!reached) return "covered by " + h.path();
  }
  if (!there || !there->acceptsPointer()) return "not interactable";
  return std::nullopt;
}

glm::vec2 UiSystem::screenCentre(const SceneObject& element) {
  const Node* n = nodeFor(element);
  if (!n || !n->rect) return glm::vec2(NAN);
  return n->rect->screenCentre();
}

std::optional<std::string> UiSystem::tap(const SceneObject& element) {
  // Worked out before the tap, which may change the UI. A covered or inactive element is still
  // tapped, so whatever lies there reacts as it would to a finger; a hidden one has no usable
  // point.
  auto refusal = tapRefusal(element);
  if (refusal && *refusal == "hidden") return refusal;
  tapAt(screenCentre(element));
  return refusal;
}

void UiSystem::tapAt(glm::vec2 screen) {
  pointerDown(kDriverPointer, screen);
  pointerUp(kDriverPointer, screen);
}

// ---------------------------------------------------------------- text input

InputField* UiSystem::focusedField() const { return focused_.get(); }

void UiSystem::focus(InputField* field) {
  if (focused_.get() == field) return;
  // The old field lets go first, so a listener hears the request to end text input before the one
  // to begin it.
  unfocus();
  if (!field) return;
  focused_ = field;
  field->setFocused(true, engine_.time().unscaledTime);
  touched();
  if (onTextInputRequest) {
    // The listener is given the field's place on screen, so that place has to be current; a field
    // not yet laid out gives an empty rectangle.
    ensureLayout();
    auto* rt = field->object().get<RectTransform>();
    onTextInputRequest(true, rt && rt->laidOut() ? rt->screenRect() : Rect{});
  }
}

void UiSystem::unfocus() {
  InputField* f = focused_.get();
  // Cleared before the callbacks, so a nested unfocus() from one of them finds nothing to do and
  // returns.
  focused_.reset();
  if (!f) return;
  touched();
  if (onTextInputRequest) onTextInputRequest(false, {});
  f->setFocused(false, engine_.time().unscaledTime);
}

// ---------------------------------------------------------------- navigation

Selectable* UiSystem::selected() const { return selected_.get(); }

void UiSystem::select(Selectable* s) {
  if (selected_.get() == s) return;
  if (auto* old = selected_.get()) old->setSelected(false);
  selected_ = s;
  if (s) s->setSelected(true);
  touched();
}

void UiSystem::navigate() {
  if (!navigation || focusedField()) return;
  const Input& in = Input::get();
  if (Selectable* s = selected(); s && !s->isInteractable()) select(nullptr);

  // The selectable elements that can be reached, in drawing order.
  auto candidates = [&] {
    std::vector<Selectable*> out;
    for (const Node& n : nodes_) {
      if (!n.rect) continue;
      for (auto* s : n.object->getAll<Selectable>())
        if (s->isInteractable()) out.push_back(s);
    }
    return out;
  };

  if (in.keyDown("Tab")) {
    auto list = candidates();
    if (list.empty()) return;
    bool back = in.key("Left Shift") || in.key("Right Shift");
    auto it = std::find(list.begin(), list.end(), selected());
    // With nothing selected, Tab starts at -1 and lands on 0, while Shift+Tab starts at 0 and goes
    // to -1. Adding count after the remainder wraps that round: among 5 elements, -1 becomes 4,
    // the last.
    std::ptrdiff_t i = it == list.end() ? (back ? 0 : -1) : it - list.begin();
    auto count = static_cast<std::ptrdiff_t>(list.size());
    i = ((back ? i - 1 : i + 1) % count + count) % count;
    select(list[static_cast<std::size_t>(i)]);
    return;
  }
  Selectable* current = selected();
  if (!current) return;
  static constexpr std::pair<const char*, NavDirection> kArrows[] = {
      {"Up", NavDirection::Up},
      {"Down", NavDirection::Down},
      {"Left", NavDirection::Left},
      {"Right", NavDirection::Right}};
  for (auto [key, dir] : kArrows) {
    if (!in.keyDown(key)) continue;
    // True means the element used the key itself, so the selection stays where it is.
    if (current->navigate(dir)) {
      touched();
      continue;
    }
    auto* from = current->object().get<RectTransform>();
    if (!from) continue;
    // Screen y grows downwards here, hence the negative step for Up.
    glm::vec2 step = dir == NavDirection::Up     ? glm::vec2(0, -1)
                     : dir == NavDirection::Down ? glm::vec2(0, 1)
                     : dir == NavDirection::Left ? glm::vec2(-1, 0)
                                                 : glm::vec2(1, 0);
    // The nearest element that way, favouring those straight ahead.
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : candidates()) {
      auto* rt = s->object().get<RectTransform>();
      if (s == current || !rt) continue;
      glm::vec2 d = rt->screenCentre() - from->screenCentre();
      float along = glm::dot(d, step);
      if (along <= 1) continue;
      // Sideways distance counts double. Going right, an element at (100, 0) scores 100 and one at
      // (60, 30) scores 60 + 2 * 30 = 120, so the one straight ahead wins.
      float score = along + 2 * std::abs(d.x * step.y - d.y * step.x);
      if (!best || score < bestScore) best = s, bestScore = score;
    }
    // Moving current along lets another arrow, or Return, pressed in the same frame act on the new
    // element.
    if (best) select(best), current = best;
  }
  if (in.keyDown("Return") || in.keyDown("Keypad Enter")) {
    current->submit();
    touched();
  }
}

}  // namespace cb::ui
