#pragma once
// The engine: time, the frame, scenes, object lifecycles, routines and delayed calls.
//
// One frame, in order: input → physics steps (each: behaviours' fixedUpdate, the physics world,
// trigger and collision events, routines waiting for the step) → start for new behaviours →
// update → timed routines → delayed calls → animators → lateUpdate → real-time UI animations →
// draw → deferred destruction → a requested scene load.

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/delayed_calls.hpp"
#include "engine/core/engine_system.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_stages.hpp"
#include "engine/core/time.hpp"

namespace cb {

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (one at a time).
  static Engine* current();

  // ---- time and the frame
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void setTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  double timeScale() const { return time_.timeScale; }
  void runFrame(double realDeltaTime);
  // Runs frames of `frameTime` real seconds until `seconds` of real time have passed.
  void advance(double seconds, double frameTime);

  // ---- systems (not owned; a system must outlive the engine, which calls it while unloading)
  void addSystem(EngineSystem* system);
  void removeSystem(EngineSystem* system);
  // The old name of service<T>() for systems.
  template <class T>
  T* system() const {
    return service<T>();
  }

  // ---- services: the one way to reach a piece of the engine (physics, nav, UI, audio, the
  // renderer, animators, input, the random source, the settings store, ...). In order: one
  // provided to this engine, a system of this engine, then the process's own (T::current() or
  // T::get()); nullptr when there is none. Answers are kept until the systems or services change.
  template <class T>
  T* service() const;
  // Makes `service` this engine's T (nullptr takes it back); not owned.
  template <class T>
  void provide(T* service) {
    void*& slot = slotFor(provided_, typeIndexOf<T>());
    slot = service;
    forgetServices();
  }

  // ---- scenes
  void registerScene(std::string name, SceneBuilder builder);
  // A scene built in stages (scene_stages.hpp); loaded without an overlay its stages run back to
  // back, as one build.
  void registerStagedScene(std::string name, StagedSceneBuilder builder);
  const std::vector<std::string>& sceneNames() const { return sceneOrder_; }
  bool hasScene(std::string_view name) const;
  // Replaces the active scene at the end of this frame. False (and a log line) when unknown, and
  // while a staged load is under way (a second load is refused, never queued).
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // The same behind a loading overlay: at the end of this frame `overlay` becomes a root of its
  // own among the survivors, the old scene unloads and the new scene's stages run at the ends of
  // the following frames (one a frame, or more within the load budget) while the overlay is
  // updated and drawn every frame. The half-built scene is out of reach meanwhile: its behaviours
  // sleep, finds and activeScene() do not see it, its UI takes no input. After the last stage the
  // behaviours have their awake, the systems' stages for the scene run (scene_stages.hpp), and
  // the scene ends its wake in a frame of its own (onEnable), becomes the active scene, and the
  // overlay is destroyed, so the scene's first frame is the first one drawn without it. Without an overlay, as above.
  bool loadScene(std::string_view name, SceneObject* overlay);
  // Loads at once (start-up and tests), every stage back to back; not from inside a frame. A
  // staged load under way is dropped first (its half-built scene and its overlay go).
  bool loadSceneNow(std::string_view name);
  // The scene being loaded in stages, while there is one.
  std::optional<SceneLoadStatus> sceneLoadStatus() const;
  // Wall-clock seconds of stages run at the end of one frame; 0 (the default, for reproducible
  // runs) runs exactly one stage a frame. A stage always runs once begun.
  void setSceneLoadBudget(double seconds) { loadBudget_ = seconds < 0 ? 0 : seconds; }
  // Null between the frames of a staged load: the old scene is gone, the new not yet there.
  Scene* activeScene() const { return active_.get(); }
  // The objects that survive loads live in this scene.
  Scene& survivors() { return *survivors_; }
  // The scene asked for, until it is the active scene (also while its stages run).
  std::optional<std::string> pendingSceneLoad() const;
  // Marks a root object (and its subtree) to survive scene loads.
  void dontDestroyOnLoad(SceneObject& object);

  // A new object in the active scene (or under `parent`).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of `original` and its subtree, components and field values; references into the
  // subtree point at the copies. Goes under `parent` or beside the original as a root.
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, const glm::vec3& position,
                           const glm::quat& rotation, SceneObject* parent = nullptr);
  // At the end of the frame (or after `delay` seconds of scaled time).
  void destroy(SceneObject& object, double delay = 0);
  void destroy(Behaviour& behaviour);
  // While building a scene or a copy, awake/onEnable wait until the whole tree exists.
  class ConstructionScope {
   public:
    explicit ConstructionScope(Engine& e) : e_(e) { ++e_.constructionDepth_; }
    ~ConstructionScope() { e_.endConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

   private:
    Engine& e_;
  };

  // ---- finds (active scene, then the survivors, in scene order; active objects only unless
  // asked; never objects being destroyed). The first-of finds look only at the behaviours of the
  // fitting classes, not at every object of the scene.
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  // The behaviour whose class has the short name `typeName` ("TaskController"), the `index`-th
  // in scene order: for the driver's "#Type[i]" and code that cannot name the class.
  Behaviour* findByTypeName(std::string_view typeName, bool includeInactive = false,
                            std::size_t index = 0) const;
  void forEachObject(const std::function<void(SceneObject&)>& fn) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // "/Root/Child" in the active scene or the survivors.
  SceneObject* findByPath(std::string_view path) const;

  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayed_; }

  // ---- application
  void quit();  // onApplicationQuit to every behaviour, then the loop ends
  bool quitRequested() const { return quitRequested_; }

  // ---- lifecycle, used by SceneObject and Behaviour
  void behaviourAttached(Behaviour& b);
  void objectActivityChanged(SceneObject& o, bool nowActive);
  void behaviourEnabledChanged(Behaviour& b);
  std::size_t behaviourCount() const { return allBehaviours_; }
  // The watched objects (SceneObject::watchPose) whose world pose changed since the list was last
  // taken, each once, in the order they first moved; taking empties the list. Destroyed ones
  // are left out.
  void takeMovedObjects(std::vector<SceneObject*>& out);
  // The same without taking them: what moved since the list was last taken.
  void peekMovedObjects(std::vector<SceneObject*>& out) const;
  void listMoved(SceneObject& o) { moved_.emplace_back(&o); }

 private:
  static void*& slotFor(std::vector<void*>& table, TypeIndex index);
  void forgetServices() { std::fill(found_.begin(), found_.end(), nullptr); }
  void activateTree(SceneObject& o);
  void deactivateTree(SceneObject& o);
  void activateBehaviour(Behaviour& b);
  void deactivateBehaviour(Behaviour& b);
  void runStarts();
  void runPhase(std::vector<Behaviour*>& list, void (Behaviour::*hook)());
  void destroyNow(SceneObject& o);
  void destroyBehaviourNow(Behaviour& b);
  // The one teardown of behaviours (destroyed, or their scene unloaded): every onDisable first,
  // then each onDestroy, and the engine lets go of them.
  void tearDown(const std::vector<SceneObject*>& objects);
  void disableForTeardown(Behaviour& b);
  void retire(Behaviour& b);
  template <class Pred>
  SceneObject* findObject(Pred&& pred) const;
  // Whether a find may hand out `b` (its object in this engine's scenes, not being destroyed, and
  // active unless inactive ones are asked for).
  bool findable(const Behaviour& b, bool includeInactive) const;
  static bool findable(const SceneObject& o, bool includeInactive) {
    return !o.destroyPending() && (includeInactive || o.activeInHierarchy());
  }
  // Whether `a` comes before `b` in scene order (the order of the scene walk, then of the
  // behaviours on one object).
  bool precedes(const Behaviour& a, const Behaviour& b) const;
  bool precedes(const SceneObject& a, const SceneObject& b) const;
  // The findable objects tagged `tag`, unordered, from the list of tagged objects; false (and
  // the caller walks the scenes) for the default tag or more than a few of them.
  bool taggedCandidates(std::string_view tag, std::vector<SceneObject*>& out) const;
  // Up to this many candidates a find orders them; more, and it walks the scene to the first.
  static constexpr std::size_t kFewCandidates = 32;
  // A walk in scene order that goes down only to marked objects: all of many candidates in
  // order without visiting the objects around them. Marks are unique to the process, so a
  // mark left by an earlier find is never taken for a new one.
  static std::uint64_t newWalkMark();
  static void markForWalk(const SceneObject& o, std::uint64_t mark) {
    for (const SceneObject* p = &o; p && p->walkMark_ != mark; p = p->parent_) p->walkMark_ = mark;
  }
  template <class Visit>
  void walkMarked(std::uint64_t mark, Visit&& visit) const;
  template <class Visit>
  static void walkMarkedFrom(SceneObject& o, std::uint64_t mark, Visit& visit);
  void flushDestroys();
  // A staged load: begun at the end of the frame that asked for it, advanced at the end of each
  // frame after, finished by the wake.
  struct SceneLoad;
  void performSceneLoad(const std::string& name, SceneObject* overlay);
  void beginSceneLoad(const std::string& name, SceneObject* overlay);
  void advanceSceneLoad();
  // After the scene's own stages: every awake of the built scene, then the systems' own stages
  // for it (EngineSystem::sceneBuilt).
  void awakeAndAskSystems();
  // Runs `build` with the loading scene as the active one and its behaviours held asleep.
  void buildStep(const std::function<void()>& build);
  void finishSceneLoad();
  void dropSceneLoad();
  void unloadActiveScene();
  void endConstruction();
  void unlist(Behaviour& b);

  Time time_;
  RoutineScheduler routines_{time_};
  DelayedCalls delayed_{time_};
  std::vector<EngineSystem*> systems_;
  std::vector<void*> provided_;       // by the service's type index
  mutable std::vector<void*> found_;  // answers of service<T>() from the systems

  std::map<std::string, StagedSceneBuilder, std::less<>> builders_;
  std::vector<std::string> sceneOrder_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  std::optional<std::string> pendingLoad_;
  Ref<SceneObject> pendingOverlay_;
  std::unique_ptr<SceneLoad> load_;
  double loadBudget_ = 0;

  std::vector<Behaviour*> updateList_, fixedList_, lateList_, startQueue_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<SceneObject>> moved_;
  std::vector<Ref<Behaviour>> destroyBehaviourQueue_;
  struct TimedDestroy {
    Ref<SceneObject> object;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<Behaviour>> pendingActivation_;
  int constructionDepth_ = 0;
  int iterating_ = 0;
  double physicsAccumulator_ = 0;
  std::size_t allBehaviours_ = 0;
  bool quitRequested_ = false;
  bool listsDirty_ = false;
};

template <class T>
T* Engine::service() const {
  const TypeIndex index = typeIndexOf<T>();
  if (index < provided_.size() && provided_[index]) return static_cast<T*>(provided_[index]);
  if (index < found_.size() && found_[index]) return static_cast<T*>(found_[index]);
  if constexpr (std::is_base_of_v<EngineSystem, T> || std::is_polymorphic_v<T>) {
    for (auto* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) {
        slotFor(found_, index) = t;
        return t;
      }
  }
  if constexpr (requires {
                  { T::current() } -> std::convertible_to<T*>;
                })
    return T::current();
  else if constexpr (requires {
                       { T::current() } -> std::same_as<T&>;
                     })
    return &T::current();
  else if constexpr (requires {
                       { T::get() } -> std::same_as<T&>;
                     })
    return &T::get();
  else return nullptr;
}

template <class Pred>
SceneObject* Engine::findObject(Pred&& pred) const {
  for (Scene* s : {active_.get(), survivors_.get()})
    if (SceneObject* o = s ? s->findFirst(pred) : nullptr) return o;
  return nullptr;
}

template <class Visit>
void Engine::walkMarked(std::uint64_t mark, Visit&& visit) const {
  for (Scene* s : {active_.get(), survivors_.get()})
    if (s)
      for (std::size_t i = 0; i < s->roots().size(); ++i)
        if (s->roots()[i]->walkMark_ == mark) walkMarkedFrom(*s->roots()[i], mark, visit);
}

template <class Visit>
void Engine::walkMarkedFrom(SceneObject& o, std::uint64_t mark, Visit& visit) {
  visit(o);
  for (std::size_t i = 0; i < o.children_.size(); ++i)
    if (o.children_[i]->walkMark_ == mark) walkMarkedFrom(*o.children_[i], mark, visit);
}

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
  const std::size_t candidates = BehaviourType::countLive<T>();
  if (candidates == 0) return nullptr;
  if (candidates > kFewCandidates) {
    // Many of them: one is near the start of the scene, and a walk that stops there is quicker.
    T* found = nullptr;
    findObject([&](SceneObject& o) {
      if (!findable(o, includeInactive)) return false;
      found = o.get<T>();
      return found != nullptr;
    });
    return found;
  }
  Behaviour* first = nullptr;
  BehaviourType::forEachLive<T>([&](Behaviour& b) {
    if (findable(b, includeInactive) && (!first || precedes(b, *first))) first = &b;
  });
  return behaviourAs<T>(first);
}

template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  const std::size_t candidates = BehaviourType::countLive<T>();
  if (candidates == 0) return out;
  if (candidates <= kFewCandidates) {
    // A few of them in a big scene: put them in scene order rather than walk every object.
    std::vector<Behaviour*> found;
    found.reserve(candidates);
    BehaviourType::forEachLive<T>([&](Behaviour& b) {
      if (findable(b, includeInactive)) found.push_back(&b);
    });
    std::sort(found.begin(), found.end(),
              [this](const Behaviour* a, const Behaviour* b) { return precedes(*a, *b); });
    out.reserve(found.size());
    for (Behaviour* b : found) out.push_back(behaviourAs<T>(b));
    return out;
  }
  // Many: walk down to their objects only, in scene order.
  const std::uint64_t mark = newWalkMark();
  BehaviourType::forEachLive<T>([&](Behaviour& b) { markForWalk(b.object(), mark); });
  walkMarked(mark, [&](SceneObject& o) {
    if (!findable(o, includeInactive)) return;
    for (auto& b : o.behaviours())
      if (auto* t = behaviourAs<T>(b.get())) out.push_back(t);
  });
  return out;
}

}  // namespace cb
