/*
 * Runs the frame, loads scenes and manages the life of objects and behaviours. `runFrame` advances
 * time, calls the hooks and systems phase by phase, then deletes what was queued and moves a scene
 * load on. An attached behaviour goes through `activateBehaviour`, at once or, during
 * construction, when the outermost construction ends; that enters it in the phase lists and the
 * start queue. Leaving replaces its list entries with null, so a running phase keeps its indices.
 * A load keeps its scene in `load_` and lends it to `active_` for each build step.
 */
#include "engine/core/engine.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/log.hpp"

namespace cb {

namespace {
Engine* gCurrent = nullptr;

// Lists a parent before its children; `destroyNow` walks the result backwards to delete children
// first.
void collectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (auto* c : o.children()) collectSubtree(*c, out);
}
}  // namespace

Engine* Engine::current() { return gCurrent; }

namespace {
constexpr const char* kWakeStep = "Wake";
using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}
std::string took(Clock::time_point t) { return std::to_string(1000 * secondsSince(t)) + " ms"; }
}  // namespace

// One load under way. The plan's stages grow once, when the systems add theirs after the scene's
// own, and the progress is then laid out again over what is left.
struct Engine::SceneLoad {
  std::string name;
  std::unique_ptr<Scene> scene;
  StagedScene plan;
  // The stage to run next; stages.size() once only the wake is left.
  std::size_t next = 0;
  // The systems' stages follow the scene's own once these have run.
  std::size_t buildStages = 0;
  bool systemsAsked = false;
  // Progress: `base` when the weights were last laid out, and what of `ahead` (the weight then
  // still to run) has run since.
  double base = 0, ahead = 0, doneAhead = 0;
  // Behaviours attached by the stages, woken together at the end.
  std::vector<Ref<Behaviour>> asleep;
  Ref<SceneObject> overlay;
  bool staged = false;  // behind an overlay: spread over frames

  // With `base` 0.2, `ahead` 4 and `doneAhead` 1 this gives 0.2 + 0.8 * 1 / 4 = 0.4. Before the
  // first layout `ahead` is 0 and the base alone is the answer.
  double progress() const {
    return ahead > 0 ? std::clamp(base + (1 - base) * doneAhead / ahead, 0.0, 1.0) : base;
  }
  // Lays the weights out again from here: what is left of the progress is shared by the stages
  // not yet run and the wake.
  void layOut(double expectedLater) {
    // Read before the two fields it depends on change. Starting again from the progress reached
    // keeps it from jumping back when stages are added.
    base = progress();
    doneAhead = 0;
    ahead = plan.wakeWeight + expectedLater;
    for (std::size_t i = next; i < plan.stages.size(); ++i) ahead += plan.stages[i].weight;
  }
};

Engine::Engine() {
  // The engine made last is the current one; the destructor clears this only if no other engine
  // has taken the place.
  gCurrent = this;
  survivors_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
}

Engine::~Engine() {
  dropSceneLoad();
  if (active_) {
    for (auto* s : systems_) s->sceneUnloading(*active_);
    unloadActiveScene();
  }
  // The survivors go last, as at the end of a process.
  std::unique_ptr<Scene> keep = std::move(survivors_);
  // An empty scene stands in while the old survivors are torn down as the active scene: hooks may
  // still search, and the finds use `survivors_` without testing it.
  survivors_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  std::swap(active_, keep);
  unloadActiveScene();
  if (gCurrent == this) gCurrent = nullptr;
}

// ---------------------------------------------------------------- frame

void Engine::runFrame(double realDt) {
  if (realDt < 0) realDt = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = realDt;
  time_.unscaledTime += realDt;
  // The cap comes after scaling and leaves unscaled time alone: with a maximum of 0.1, a real step
  // of 0.5 at scale 1 moves `time` by 0.1 and `unscaledTime` by 0.5. It also limits how many
  // physics steps one slow frame can ask for.
  double scaled = std::min(realDt * time_.timeScale, time_.maximumDeltaTime);
  time_.deltaTime = scaled;
  time_.frameDeltaTime = scaled;
  time_.time += scaled;

  for (auto* s : systems_) s->input();
  runStarts();

  physicsAccumulator_ += scaled;
  // With a step of 0.02 and a frame of 0.05, two steps run and 0.01 is carried into the next
  // frame. The epsilon lets a sum that rounding left a hair short still count as a whole step.
  const double step = time_.fixedDeltaTime;
  while (physicsAccumulator_ + kTimeEpsilon >= step) {
    physicsAccumulator_ -= step;
    time_.fixedTime += step;
    time_.physicsStepCount++;
    time_.inPhysicsStep = true;
    // During the step, hooks read the step's length as `deltaTime`; the frame's value is back
    // before the routines resume.
    time_.deltaTime = step;
    runPhase(fixedList_, &Behaviour::fixedUpdate);
    for (auto* s : systems_) s->physicsStep(step);
    for (auto* s : systems_) s->physicsEvents();
    time_.inPhysicsStep = false;
    time_.deltaTime = scaled;
    routines_.resumePhysicsStep();
  }
  // A step let through by the epsilon can leave a tiny negative rest.
  if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;

  // Again, for what the physics steps activated, so that it can be updated in this same frame.
  runStarts();
  runPhase(updateList_, &Behaviour::update);
  routines_.resumeFrame();
  delayed_.run();
  for (auto* s : systems_) s->animate(scaled);
  runPhase(lateList_, &Behaviour::lateUpdate);
  for (auto* s : systems_) s->animateRealTime(realDt);
  for (auto* s : systems_) s->draw();
  // Objects passed to `destroy` during the frame stay in place until here, so its later hooks and
  // systems can still use them.
  flushDestroys();

  if (listsDirty_) {
    // The nulls left by `unlist` go here, where no phase is holding an index into the lists.
    for (auto* list : {&updateList_, &fixedList_, &lateList_}) std::erase(*list, nullptr);
    listsDirty_ = false;
  }
  if (load_) {
    advanceSceneLoad();
  } else if (pendingLoad_) {
    // Taken out before the load starts: a hook run as it finishes may ask for the next scene, and
    // clearing afterwards would lose that request.
    std::string name = *pendingLoad_;
    pendingLoad_.reset();
    SceneObject* overlay = pendingOverlay_.get();
    pendingOverlay_ = {};
    performSceneLoad(name, overlay);
  }
}

void Engine::advance(double seconds, double frameTime) {
  // A frame of no length would never reach the target.
  if (frameTime <= 0) return;
  // Counted in unscaled time, so it ends even at a time scale of 0. Only whole frames run: 0.05
  // seconds in frames of 0.02 takes three and ends 0.01 past the target.
  double target = time_.unscaledTime + seconds;
  while (time_.unscaledTime + kTimeEpsilon < target && !quitRequested_) runFrame(frameTime);
}

void Engine::takeMovedObjects(std::vector<SceneObject*>& out) {
  for (const Ref<SceneObject>& r : moved_)
    if (SceneObject* o = r.get()) {
      o->movedListed_ = false;
      // Fresh again, so its next change is marked and lists it anew.
      o->poseVersion();
      out.push_back(o);
    }
  moved_.clear();
}

// Leaves the list and the objects' marks alone, so a later `takeMovedObjects` still gets them.
void Engine::peekMovedObjects(std::vector<SceneObject*>& out) const {
  for (const Ref<SceneObject>& r : moved_)
    if (SceneObject* o = r.get()) out.push_back(o);
}

void Engine::runStarts() {
  while (!startQueue_.empty()) {
    // A start may activate others; they go into the emptied queue, and the outer loop takes them
    // in the same call.
    std::vector<Behaviour*> batch;
    batch.swap(startQueue_);
    for (auto* b : batch) {
      if (!b) continue;
      b->queuedStart_ = false;
      // One that is inactive at its turn leaves the queue unstarted; with `queuedStart_` cleared,
      // its next activation queues it again.
      if (b->started_ || !b->isActiveAndEnabled()) continue;
      b->started_ = true;
      b->start();
    }
  }
}

void Engine::runPhase(std::vector<Behaviour*>& list, void (Behaviour::*hook)()) {
  ++iterating_;
  // Behaviours listed during the phase wait for the next frame.
  std::size_t n = list.size();
  // By index, since a hook may append to the list and move its storage, or null an entry further
  // on.
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    // Not started yet: enabled after this frame's starts ran; it starts next frame.
    if (!b || !b->started_ || !b->enabled_ || b->destroyed_ || !b->object_ ||
        !b->object_->activeInHierarchy())
      continue;
    (b->*hook)();
  }
  --iterating_;
}

// ---------------------------------------------------------------- systems

void Engine::addSystem(EngineSystem* system) {
  // Adding a system twice keeps one entry, and the order of adding is the order in which systems
  // are called.
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
    systems_.push_back(system);
  forgetServices();
}

void Engine::removeSystem(EngineSystem* system) {
  std::erase(systems_, system);
  forgetServices();
}

// Grows the table with null entries as needed. The reference holds only until a later growth moves
// the storage.
void*& Engine::slotFor(std::vector<void*>& table, TypeIndex index) {
  if (index >= table.size()) table.resize(index + 1, nullptr);
  return table[index];
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(std::string name, SceneBuilder builder) {
  registerStagedScene(std::move(name), [builder = std::move(builder)](Scene& s) {
    // The stage keeps a reference to the scene, which stays good because a load moves only the
    // pointer that owns it.
    return StagedScene{{{"Build", 1, [builder, &s] { builder(s); }}}};
  });
}

void Engine::registerStagedScene(std::string name, StagedSceneBuilder builder) {
  // Registering a name again replaces its builder and keeps its build index.
  if (!builders_.count(name)) sceneOrder_.push_back(name);
  builders_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const {
  return builders_.find(name) != builders_.end();
}

bool Engine::loadScene(std::string_view name) { return loadScene(name, nullptr); }

bool Engine::loadScene(std::string_view name, SceneObject* overlay) {
  if (!hasScene(name)) {
    logError("no scene named '" + std::string(name) + "'");
    return false;
  }
  if (load_) {
    logWarning("scene '" + load_->name + "' is still loading: the load of '" + std::string(name) +
               "' is refused");
    return false;
  }
  // Only noted here: `runFrame` starts the load at the end of a frame, so the caller's scene is
  // not torn down under it. A second request before then replaces the first.
  pendingLoad_ = std::string(name);
  pendingOverlay_ = Ref<SceneObject>(overlay);
  return true;
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneOrder_.size())) {
    logError("no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  return loadScene(sceneOrder_[static_cast<std::size_t>(buildIndex)], nullptr);
}

// Without an overlay the load is not staged, so the new scene is built and awake on return. A load
// under way or waiting is given up, and the active scene's objects are deleted during this call.
bool Engine::loadSceneNow(std::string_view name) {
  if (!hasScene(name)) {
    logError("no scene named '" + std::string(name) + "'");
    return false;
  }
  dropSceneLoad();
  pendingLoad_.reset();
  pendingOverlay_ = {};
  performSceneLoad(std::string(name), nullptr);
  return true;
}

std::optional<std::string> Engine::pendingSceneLoad() const {
  if (load_) return load_->name;
  return pendingLoad_;
}

std::optional<SceneLoadStatus> Engine::sceneLoadStatus() const {
  if (!load_) return std::nullopt;
  SceneLoadStatus status;
  status.scene = load_->name;
  status.stageCount = load_->plan.stages.size();
  status.stagesDone = std::min(load_->next, status.stageCount);
  if (load_->next < load_->plan.stages.size())
    status.nextStage = load_->plan.stages[load_->next].name;
  else status.nextStage = kWakeStep;
  // Without weights each stage counts the same, and the wake is one step more: 3 of 4 stages done
  // gives 3 / 5 = 0.6.
  status.progress = load_->ahead > 0 ? load_->progress()
                                     : static_cast<double>(status.stagesDone) /
                                           static_cast<double>(std::max<std::size_t>(
                                               status.stageCount + 1, 1));
  return status;
}

void Engine::performSceneLoad(const std::string& name, SceneObject* overlay) {
  if (!builders_.count(name)) return;
  beginSceneLoad(name, overlay);
  // Staged, the first stage runs now and the rest in the frames that follow; with nothing to show
  // meanwhile, the whole build runs at once.
  advanceSceneLoad();
}

void Engine::beginSceneLoad(const std::string& name, SceneObject* overlay) {
  load_ = std::make_unique<SceneLoad>();
  load_->name = name;
  if (overlay && !overlay->destroyPending()) {
    // Detached first, since `dontDestroyOnLoad` moves a whole tree from its root. Both must come
    // before the old scene is unloaded, or the overlay would go with it.
    overlay->setParent(nullptr);
    dontDestroyOnLoad(*overlay);
    load_->overlay = Ref<SceneObject>(overlay);
    load_->staged = true;
  }
  if (active_) {
    for (auto* s : systems_) s->sceneUnloading(*active_);
    unloadActiveScene();
  }
  int index = static_cast<int>(std::find(sceneOrder_.begin(), sceneOrder_.end(), name) -
                               sceneOrder_.begin());
  load_->scene = std::make_unique<Scene>(*this, name, index);
  for (auto* s : systems_) s->sceneLoading(*load_->scene);
  const StagedSceneBuilder& builder = builders_.find(name)->second;
  // The builder runs as a build step itself, so objects it makes while planning land in the new
  // scene and stay asleep.
  buildStep([&] { load_->plan = builder(*active_); });
  load_->buildStages = load_->plan.stages.size();
  // The systems' stages are not known yet; the plan's `setUpWeight` holds their share of the
  // progress.
  load_->layOut(load_->plan.setUpWeight);
}

void Engine::awakeAndAskSystems() {
  load_->systemsAsked = true;
  std::vector<SceneStage> more;
  buildStep([&] {
    // Every awake first, so the systems set up the scene as awake leaves it (the stops of the
    // other modes hidden, say); onEnable, and with it the frame, waits for the wake at the end.
    // Objects made or shown by an awake have theirs in turn.
    for (std::size_t i = 0;; ++i) {
      // `asleep` grows while it is walked: what the last awake made is moved over before the test
      // for the end, so nothing is left out.
      for (auto& r : pendingActivation_) load_->asleep.push_back(r);
      pendingActivation_.clear();
      if (i >= load_->asleep.size()) break;
      Behaviour* b = load_->asleep[i].get();
      if (!b || b->destroyed_ || b->awoken_ || !b->object_->activeInHierarchy()) continue;
      // The mark also tells `activateBehaviour`, at the final wake, to go straight on to onEnable.
      b->awoken_ = true;
      b->awake();
    }
    for (auto* s : systems_)
      for (SceneStage& stage : s->sceneBuilt(*active_)) more.push_back(std::move(stage));
  });
  for (SceneStage& stage : more) load_->plan.stages.push_back(std::move(stage));
  load_->layOut(0);
}

void Engine::advanceSceneLoad() {
  const auto began = Clock::now();
  // The first pass is never held back, so a staged load moves on each time it is called, whatever
  // the budget. One that is not staged loops until it is finished.
  for (bool ranOne = false;; ranOne = true) {
    // Staged, one step a frame, or as many as the budget allows.
    if (ranOne && load_->staged && !(loadBudget_ > 0 && secondsSince(began) < loadBudget_)) return;
    // The scene's own stages done, its behaviours awake and the systems add theirs.
    if (!load_->systemsAsked && load_->next >= load_->buildStages) awakeAndAskSystems();
    const auto& stages = load_->plan.stages;
    if (load_->next >= stages.size()) {
      // Staged, the wake comes at the end of a frame of its own.
      if (!load_->staged || !ranOne) finishSceneLoad();
      return;
    }
    const SceneStage& stage = stages[load_->next];
    const auto stageBegan = Clock::now();
    if (stage.run) buildStep(stage.run);
    load_->doneAhead += stage.weight;
    ++load_->next;
    logDebug("scene '" + load_->name + "': stage '" + stage.name + "' took " + took(stageBegan));
  }
}

void Engine::buildStep(const std::function<void()>& build) {
  // The stage sees its scene as the active one, as a one-step build does.
  active_ = std::move(load_->scene);
  // While the depth is above 0, attached behaviours are queued in `pendingActivation_` instead of
  // being activated.
  ++constructionDepth_;
  build();
  --constructionDepth_;
  // Moved out at once: left in the queue, they would be woken by the next construction that ends
  // in a frame between two stages.
  for (auto& r : pendingActivation_) load_->asleep.push_back(r);
  pendingActivation_.clear();
  // Between steps `active_` is empty, so the finds do not see the half-built scene.
  load_->scene = std::move(active_);
}

void Engine::finishSceneLoad() {
  const auto began = Clock::now();
  // Emptied first, so hooks run by the wake can already request another scene without being
  // refused.
  std::unique_ptr<SceneLoad> load = std::move(load_);
  active_ = std::move(load->scene);
  {
    // The behaviours put back in the queue are activated when this scope closes, which must be
    // before the systems hear that the scene is loaded.
    ConstructionScope scope(*this);
    // Awake was had; one that destroyed its own object (a second copy of a survivor) goes no
    // further, as when awake and onEnable run together.
    for (auto& r : load->asleep)
      if (Behaviour* b = r.get(); b && !(b->awoken_ && b->object_->destroyPending_))
        pendingActivation_.push_back(r);
  }
  logInfo("scene '" + load->name + "' loaded");
  for (auto* s : systems_) s->sceneLoaded(*active_);
  logDebug("scene '" + load->name + "': '" + kWakeStep + "' took " + took(began));
  if (SceneObject* overlay = load->overlay.get(); overlay && !overlay->destroyPending()) {
    // When `runFrame` led here, this frame's deletions are already done: the overlay is switched
    // off now and deleted with the next ones.
    overlay->setActive(false);
    destroy(*overlay);
  }
}

void Engine::dropSceneLoad() {
  if (!load_) return;
  std::unique_ptr<SceneLoad> load = std::move(load_);
  logInfo("the load of scene '" + load->name + "' is dropped");
  // The overlay lives among the survivors, so unloading the scene would not remove it.
  if (SceneObject* overlay = load->overlay.get(); overlay && !overlay->destroyPending()) {
    overlay->setActive(false);
    destroy(*overlay);
  }
  // Its behaviours never woke: the teardown only lets go of them.
  active_ = std::move(load->scene);
  for (auto* s : systems_) s->sceneUnloading(*active_);
  unloadActiveScene();
}

void Engine::unloadActiveScene() {
  if (!active_) return;
  std::vector<SceneObject*> all;
  // The trees of all roots are torn down as one set, so hooks in one tree can still reach objects
  // in another.
  for (auto* r : active_->roots()) collectSubtree(*r, all);
  tearDown(all);
  active_.reset();
  // Queued handles to objects that went with the scene no longer resolve and are dropped.
  std::erase_if(destroyQueue_, [](auto& r) { return !r; });
}

void Engine::dontDestroyOnLoad(SceneObject& object) {
  // The whole tree moves, not just the object given, as a child cannot live in another scene than
  // its parent. A tree already among the survivors is left alone.
  SceneObject* root = object.root();
  if (&root->scene() == survivors_.get()) return;
  Scene& from = root->scene();
  from.removeRoot(root);
  std::vector<SceneObject*> subtree;
  collectSubtree(*root, subtree);
  for (auto* o : subtree) {
    // Ownership passes from scene to scene; `scene_` must follow, because the finds and the
    // ordering compare it.
    survivors_->adopt(from.release(o));
    o->scene_ = survivors_.get();
  }
  survivors_->addRoot(root);
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  Scene* scene = parent ? &parent->scene() : active_.get();
  // Between the steps of a staged load there is no active scene, and a new root object joins the
  // survivors.
  if (!scene) scene = survivors_.get();
  return scene->create(std::move(name), parent);
}

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  // Keeps every copy asleep until the references below are remapped, so awake does not see fields
  // that still point into the original.
  ConstructionScope scope(*this);
  std::map<std::uint64_t, HandleId> remap;  // old handle index → new handle
  // The generation is part of the key, so two handles that used the same slot at different times
  // stay apart: index 5, generation 2 gives 5 * 2^32 + 2.
  auto key = [](HandleId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
  };
  std::vector<Behaviour*> copies;

  std::function<SceneObject&(const SceneObject&, SceneObject*)> copyTree =
      [&](const SceneObject& src, SceneObject* under) -> SceneObject& {
    SceneObject& dst = under ? under->scene().create(src.name, under) : createObject(src.name);
    remap[key(src.handleId())] = dst.handleId();
    dst.tag = src.tag;
    dst.layer = src.layer;
    dst.activeSelf_ = src.activeSelf_;
    dst.refreshActivity();
    dst.localPosition_ = src.localPosition_;
    dst.localRotation_ = src.localRotation_;
    dst.localScale_ = src.localScale_;
    dst.markWorldDirty();
    for (auto& b : src.behaviours_) {
      if (!b->type_ || !b->type_->clone) {
        logWarning("'" + src.name + "': " + std::string(b->typeName()) + " cannot be copied");
        continue;
      }
      auto copy = b->type_->clone(*b);
      copy->type_ = b->type_;
      remap[key(b->handleId())] = copy->handleId();
      copies.push_back(copy.get());
      dst.attach(std::move(copy));
    }
    for (auto* c : src.children_) copyTree(*c, &dst);
    return dst;
  };

  SceneObject& root = copyTree(original, parent);
  // The local pose was relative to the original's parent; without one, the copy takes the world
  // position and rotation to stand in the same place.
  if (!parent) root.setPositionAndRotation(original.position(), original.rotation());

  // References inside the copied tree move to the copies, and others stay as they are: if A holds
  // its child B and an outside C, the copy of A holds the new B and the same C. This needs the
  // full map, so it runs after the whole tree is copied.
  RefRemapper remapper([&](HandleId id) {
    auto it = remap.find(key(id));
    return it == remap.end() ? id : it->second;
  });
  for (auto* c : copies) c->describe(remapper);
  return root;
}

SceneObject& Engine::instantiate(const SceneObject& original, const glm::vec3& position,
                                 const glm::quat& rotation, SceneObject* parent) {
  // Place before awake runs, so set-up sees the final pose.
  ConstructionScope scope(*this);
  // The inner call's scope only lowers the depth, as this one is still open, so nothing wakes
  // before the pose is set.
  SceneObject& copy = instantiate(original, parent);
  copy.setPositionAndRotation(position, rotation);
  return copy;
}

void Engine::destroy(SceneObject& object, double delay) {
  if (delay > 0) {
    // The object is not marked as pending until the time comes, counted in scaled time, so an
    // earlier plain destroy still works.
    timedDestroys_.push_back({Ref<SceneObject>(&object), time_.time + delay});
    return;
  }
  // The mark keeps an object from being queued twice.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.emplace_back(&object);
}

void Engine::destroy(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  // A second request before the flush adds a second entry, whose handle no longer resolves once
  // the first has been carried out.
  destroyBehaviourQueue_.emplace_back(&behaviour);
}

void Engine::flushDestroys() {
  for (auto& t : timedDestroys_)
    if (t.object && time_.time + kTimeEpsilon >= t.due) destroy(*t.object.get());
  std::erase_if(timedDestroys_, [&](auto& t) { return !t.object || t.object->destroyPending(); });

  // Teardown hooks may destroy more, so this repeats until both queues stay empty. Each queue is
  // moved out first because those hooks append to it.
  while (!destroyQueue_.empty() || !destroyBehaviourQueue_.empty()) {
    auto behaviours = std::move(destroyBehaviourQueue_);
    destroyBehaviourQueue_.clear();
    for (auto& r : behaviours)
      if (auto* b = r.get()) destroyBehaviourNow(*b);
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objects)
      if (auto* o = r.get()) destroyNow(*o);
  }
}

void Engine::destroyNow(SceneObject& o) {
  std::vector<SceneObject*> subtree;
  collectSubtree(o, subtree);
  // The whole subtree gets its hooks while every object in it still exists and is still attached
  // to its parent.
  tearDown(subtree);
  Scene& scene = o.scene();
  o.detachFromParent();
  // Children first so no owner outlives what points at it.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) scene.release(*it).reset();
}

void Engine::destroyBehaviourNow(Behaviour& b) {
  disableForTeardown(b);
  retire(b);
  auto& list = b.object_->behaviours_;
  // Erasing the entry deletes the behaviour, so `b` must not be used after this.
  std::erase_if(list, [&](auto& p) { return p.get() == &b; });
}

// Two passes over the whole set: onDisable runs on all of it before the first onDestroy.
void Engine::tearDown(const std::vector<SceneObject*>& objects) {
  // By index: a hook may add a behaviour, which is torn down with the rest.
  for (auto* o : objects)
    for (std::size_t i = 0; i < o->behaviours_.size(); ++i) disableForTeardown(*o->behaviours_[i]);
  for (auto* o : objects)
    for (std::size_t i = 0; i < o->behaviours_.size(); ++i) retire(*o->behaviours_[i]);
}

void Engine::disableForTeardown(Behaviour& b) {
  if (b.enabledCalled_) {
    b.enabledCalled_ = false;
    b.onDisable();
  }
}

void Engine::retire(Behaviour& b) {
  // A behaviour that never awoke gets no onDestroy.
  if (b.awoken_ && !b.destroyed_) b.onDestroy();
  b.destroyed_ = true;
  // After the hook, so routines and delayed calls that onDestroy itself began are stopped too.
  routines_.stopAll(b);
  delayed_.cancelAll(b);
  unlist(b);
  --allBehaviours_;
}

void Engine::unlist(Behaviour& b) {
  std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<Behaviour*>(nullptr));
  std::replace(pendingActivation_.begin(), pendingActivation_.end(), Ref<Behaviour>(&b),
               Ref<Behaviour>());
  // The queues above are cleared before this test: a behaviour not yet enabled is in no phase list
  // but may still be waiting there.
  if (!b.listed_ || !b.type_) return;
  if (b.type_->hasUpdate)
    std::replace(updateList_.begin(), updateList_.end(), &b, static_cast<Behaviour*>(nullptr));
  if (b.type_->hasFixedUpdate)
    std::replace(fixedList_.begin(), fixedList_.end(), &b, static_cast<Behaviour*>(nullptr));
  if (b.type_->hasLateUpdate)
    std::replace(lateList_.begin(), lateList_.end(), &b, static_cast<Behaviour*>(nullptr));
  b.listed_ = false;
  listsDirty_ = true;
}

// ---------------------------------------------------------------- lifecycle

void Engine::behaviourAttached(Behaviour& b) {
  ++allBehaviours_;
  // Listed even while asleep or inactive, so finds that include inactive behaviours can see it.
  if (b.type_ && b.liveSlot_ == Behaviour::kNotLive) b.type_->addLive(b);
  if (constructionDepth_ > 0) {
    pendingActivation_.emplace_back(&b);
    return;
  }
  if (b.object_->activeInHierarchy()) activateBehaviour(b);
}

void Engine::endConstruction() {
  // Only the outermost end goes on. The depth is 0 by then, so what a hook attaches is activated
  // at once instead of queued.
  if (--constructionDepth_ > 0) return;
  while (!pendingActivation_.empty()) {
    auto batch = std::move(pendingActivation_);
    pendingActivation_.clear();
    // Held by handle, so one deleted by an earlier hook is skipped. One whose object is inactive
    // is passed over too; `activateTree` reaches it when the object is switched on.
    for (auto& r : batch)
      if (auto* b = r.get(); b && b->object_->activeInHierarchy()) activateBehaviour(*b);
  }
}

void Engine::activateBehaviour(Behaviour& b) {
  if (b.destroyed_) return;
  // Set before the call, so an awake that toggles its own object does not run a second time.
  if (!b.awoken_) {
    b.awoken_ = true;
    b.awake();
    // awake may have destroyed the behaviour or its object, disabled it or switched the object
    // off, so all of this is read again before onEnable.
    if (b.destroyed_ || b.object_->destroyPending_) return;
  }
  if (b.enabled_ && !b.enabledCalled_ && b.object_->activeInHierarchy()) {
    b.enabledCalled_ = true;
    // Listed once, until `retire`: a disabled behaviour keeps its place and `runPhase` passes over
    // it, so enabling it again does not change the calling order.
    if (!b.listed_ && b.type_) {
      b.listed_ = true;
      if (b.type_->hasUpdate) updateList_.push_back(&b);
      if (b.type_->hasFixedUpdate) fixedList_.push_back(&b);
      if (b.type_->hasLateUpdate) lateList_.push_back(&b);
    }
    if (!b.started_ && !b.queuedStart_) {
      b.queuedStart_ = true;
      startQueue_.push_back(&b);
    }
    b.onEnable();
  }
}

void Engine::deactivateBehaviour(Behaviour& b) {
  if (b.enabledCalled_) {
    // Cleared before the hook, so an onDisable that disables again does not call itself.
    b.enabledCalled_ = false;
    b.onDisable();
  }
}

void Engine::objectActivityChanged(SceneObject& o, bool nowActive) {
  if (nowActive) activateTree(o);
  else deactivateTree(o);
}

void Engine::activateTree(SceneObject& o) {
  // A child switched off by itself keeps its subtree off when a parent comes on.
  if (!o.activeSelf_) return;
  if (constructionDepth_ > 0) {
    for (auto& b : o.behaviours_) pendingActivation_.emplace_back(b.get());
  } else {
    for (std::size_t i = 0; i < o.behaviours_.size(); ++i) {
      if (!o.activeInHierarchy()) return;  // a hook switched it off again
      activateBehaviour(*o.behaviours_[i]);
    }
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) activateTree(*o.children_[i]);
}

void Engine::deactivateTree(SceneObject& o) {
  for (std::size_t i = 0; i < o.behaviours_.size(); ++i) {
    Behaviour& b = *o.behaviours_[i];
    deactivateBehaviour(b);
    // Switching the object off ends its routines, which disabling a single behaviour does not do
    // here. Delayed calls go on.
    routines_.stopAll(b);
  }
  // A child with its own switch off was already inactive, and its subtree had its onDisable then.
  for (std::size_t i = 0; i < o.children_.size(); ++i)
    if (o.children_[i]->activeSelf_) deactivateTree(*o.children_[i]);
}

void Engine::behaviourEnabledChanged(Behaviour& b) {
  if (constructionDepth_ > 0) return;  // activation at the end of construction reads the flag
  if (b.enabled_) {
    if (b.object_->activeInHierarchy()) activateBehaviour(b);
  } else {
    deactivateBehaviour(b);
  }
}

// ---------------------------------------------------------------- finds

void Engine::forEachObject(const std::function<void(SceneObject&)>& fn) const {
  if (active_) active_->forEach(fn);
  survivors_->forEach(fn);
}

std::uint64_t Engine::newWalkMark() {
  // A fresh number for each walk, so marks left by earlier walks need no clearing.
  static std::uint64_t last = 0;
  return ++last;
}

// False means that `out` is no answer: the tag is the default one, or more than `kFewCandidates`
// objects match and `out` is only partly filled. Callers then walk the scene instead.
bool Engine::taggedCandidates(std::string_view tag, std::vector<SceneObject*>& out) const {
  if (tag == ObjectTag::kDefault) return false;
  for (SceneObject* o : ObjectTag::tagged())
    if (o->tag == tag && findable(*o, false) &&
        (o->scene_ == active_.get() || o->scene_ == survivors_.get())) {
      // Many of them: ordering them costs more than the walk.
      if (out.size() == kFewCandidates) return false;
      out.push_back(o);
    }
  return true;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  if (!taggedCandidates(tag, found))
    return findObject([&](SceneObject& o) { return o.tag == tag && findable(o, false); });
  // The tagged list is not in scene order, so the earliest is picked by comparison, to match what
  // the walk would meet first.
  SceneObject* first = nullptr;
  for (SceneObject* o : found)
    if (!first || precedes(*o, *first)) first = o;
  return first;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  if (taggedCandidates(tag, out)) {
    std::sort(out.begin(), out.end(),
              [this](const SceneObject* a, const SceneObject* b) { return precedes(*a, *b); });
    return out;
  }
  out.clear();
  if (tag == ObjectTag::kDefault) {
    findObject([&](SceneObject& o) {
      if (o.tag == tag && findable(o, false)) out.push_back(&o);
      // Answering false each time carries the walk through to the end.
      return false;
    });
    return out;
  }
  // Many of them: walk down to those only, in scene order.
  const std::uint64_t mark = newWalkMark();
  for (SceneObject* o : ObjectTag::tagged())
    if (o->tag == tag) markForWalk(*o, mark);
  walkMarked(mark, [&](SceneObject& o) {
    if (o.tag == tag && findable(o, false)) out.push_back(&o);
  });
  return out;
}

Behaviour* Engine::findByTypeName(std::string_view typeName, bool includeInactive,
                                  std::size_t index) const {
  std::vector<Behaviour*> found;
  for (const BehaviourType* t : BehaviourType::named(typeName))
    for (Behaviour* b : t->live())
      if (findable(*b, includeInactive)) found.push_back(b);
  if (index >= found.size()) return nullptr;
  auto before = [this](Behaviour* a, Behaviour* b) { return precedes(*a, *b); };
  // Puts in place the behaviour a full sort in scene order would have at `index`, without ordering
  // the rest; index 0 is the first in the scene.
  std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(index), found.end(),
                   before);
  return found[index];
}

bool Engine::findable(const Behaviour& b, bool includeInactive) const {
  // Between build steps, a scene still loading is neither of the two, so its behaviours are not
  // found.
  const SceneObject& o = *b.object_;
  return findable(o, includeInactive) &&
         (o.scene_ == active_.get() || o.scene_ == survivors_.get());
}

bool Engine::precedes(const Behaviour& a, const Behaviour& b) const {
  if (&a == &b) return false;  // a strict order, as sorting needs
  if (a.object_ == b.object_) {
    // On one object, the order of the behaviour list decides.
    for (auto& p : a.object_->behaviours_) {
      if (p.get() == &a) return true;
      if (p.get() == &b) return false;
    }
    return false;
  }
  return precedes(*a.object_, *b.object_);
}

// Scene order is a depth-first walk with parents first, the active scene before the survivors.
// Both objects are lifted to the same depth and then together until they share a parent, whose
// child list decides. With A holding B and D, and B holding C, comparing C with D lifts C to B,
// and B stands before D.
bool Engine::precedes(const SceneObject& a, const SceneObject& b) const {
  if (&a == &b) return false;
  const SceneObject* x = &a;
  const SceneObject* y = &b;
  if (x->scene_ != y->scene_) return x->scene_ == active_.get();
  auto depth = [](const SceneObject* o) {
    int d = 0;
    for (; o->parent_; o = o->parent_) ++d;
    return d;
  };
  int dx = depth(x), dy = depth(y);
  // An ancestor comes before its subtree.
  for (; dx > dy; --dx) {
    x = x->parent_;
    if (x == y) return false;
  }
  for (; dy > dx; --dy) {
    y = y->parent_;
    if (y == x) return true;
  }
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  // Two roots share a null parent, so the scene's root list decides between them.
  const auto& siblings = x->parent_ ? x->parent_->children_ : x->scene_->roots_;
  for (const SceneObject* s : siblings) {
    if (s == x) return true;
    if (s == y) return false;
  }
  return false;
}

SceneObject* Engine::findByPath(std::string_view path) const {
  // The active scene is asked first, so its object wins when a survivor has the same path.
  if (active_)
    if (auto* o = active_->find(path)) return o;
  return survivors_->find(path);
}

// ---------------------------------------------------------------- application

void Engine::quit() {
  if (quitRequested_) return;
  // Gathered as handles before any hook runs, since a hook may delete behaviours still to be
  // visited or change the scene being walked.
  std::vector<Ref<Behaviour>> all;
  forEachObject([&](SceneObject& o) {
    for (auto& b : o.behaviours_) all.emplace_back(b.get());
  });
  for (auto& r : all)
    if (auto* b = r.get()) b->onApplicationQuit();
  quitRequested_ = true;
}

}  // namespace cb
