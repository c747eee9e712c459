/*
 * Plays short scripts of moves and switches against trigger colliders and compares the full log of
 * enter, stay and exit messages. Listener components write to the shared gHeard list as frames
 * run, one line per message: step number, hearer, event, and the object of the other collider. A
 * case builds its scene, then runs one action before each frame, so action n shows its effect in
 * the lines of step n. The last test runs a simulated ball instead and counts messages.
 */
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using namespace physics_test;
using Action = std::function<void(cb::Engine&)>;

// The path must name an existing object; the result is dereferenced unchecked.
cb::SceneObject& at(cb::Engine& e, const char* path) { return *e.findByPath(path); }

Action none() {
  return [](cb::Engine&) {};
}
// Puts the object at (x, 0, 0), so y and z are reset as well. The action keeps the bare path
// pointer, which must outlive it; the string literals used here do.
Action moveX(const char* path, float x) {
  return [=](cb::Engine& e) { at(e, path).setPosition({x, 0, 0}); };
}
Action colliderEnabled(const char* path, bool on) {
  return [=](cb::Engine& e) { at(e, path).get<cb::Collider>()->setEnabled(on); };
}
Action triggersMeetTriggers(bool meet) {
  return [=](cb::Engine& e) { cb::PhysicsSystem::of(e)->setTriggersMeetTriggers(meet); };
}
// The path has to resolve for an inactive object too, since one case switches /Zone off and then
// on again by the same path.
Action objectActive(const char* path, bool on) {
  return [=](cb::Engine& e) { at(e, path).setActive(on); };
}

// A 2 m trigger cube at the origin that writes down what it hears.
void zone(cb::Scene& s, const char* name = "Zone", float x = 0) {
  auto& z = makeObject(s, name, {x, 0, 0});
  addBox(z, glm::vec3(2), true);
  z.add<Listener>();
}

// A kinematic 1 m cube with a listener, moved by its transform.
void car(cb::Scene& s, float x, bool trigger = false) {
  auto& c = makeObject(s, "Car", {x, 0, 0});
  addBody(c, true);
  addBox(c, glm::vec3(1), trigger);
  c.add<Listener>();
}

// Hears through the hooks of the class it comes from.
struct InheritedListener : Listener {};

Action addListener(const char* path) {
  return [=](cb::Engine& e) { at(e, path).add<Listener>(); };
}

// One script and its complete log. The strings in heard must match in number and order, so an
// extra message fails the case just as a lost one does.
struct TriggerCase {
  const char* name;
  std::function<void(cb::Scene&)> build;
  std::vector<Action> beforeFrames;  // one action before each frame; the frame number is the step
  std::vector<std::string> heard;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

// Within a step, exits come first, then enters, then stays. For one pair the trigger's side is
// told first, then the other side; on either side the collider's own object comes before the
// object holding its body.
const TriggerCase kCases[] = {
    {"KinematicBodyMovedThroughAZone",
     [](cb::Scene& s) {
       // The zone spans x -1 to 1 and the car reaches 0.5 m either way. At -1.2 its front is at
       // -0.7, which gives the enter in step 2; at 5 it is clear, which gives the exit in step 5.
       // Step 6 checks that nothing follows an exit.
       zone(s);
       car(s, -5);
     },
     {none(), moveX("/Car", -1.2f), moveX("/Car", 0), moveX("/Car", 1.2f), moveX("/Car", 5),
      none()},
     {"2 Zone enter Car", "2 Car enter Zone", "3 Zone stay Car", "3 Car stay Zone",
      "4 Zone stay Car", "4 Car stay Zone", "5 Zone exit Car", "5 Car exit Zone"}},

    {"EachColliderOfABodyCountsOnItsOwn",
     [](cb::Scene& s) {
       // Front and Rear ride 1 m ahead of and behind the bus. With the bus at -1.8 they are at
       // -0.8 and -2.8, so only Front is inside; at 1.8 they are at 2.8 and 0.8, so only Rear is.
       // The bus has no collider but hears for both parts, once per part.
       zone(s);
       auto& bus = makeObject(s, "Bus", {-4, 0, 0});
       addBody(bus, true);
       bus.add<Listener>();
       for (auto [name, x] : {std::pair{"Front", 1.0f}, std::pair{"Rear", -1.0f}}) {
         auto& part = makeObject(s, name, {x, 0, 0}, &bus);
         addBox(part, glm::vec3(1));
         part.add<Listener>();
       }
     },
     {none(), moveX("/Bus", -1.8f), moveX("/Bus", 0), moveX("/Bus", 1.8f), moveX("/Bus", 5)},
     {"2 Zone enter Front", "2 Front enter Zone", "2 Bus enter Zone",  //
      "3 Zone enter Rear", "3 Rear enter Zone", "3 Bus enter Zone",    //
      "3 Zone stay Front", "3 Front stay Zone", "3 Bus stay Zone",     //
      "4 Zone exit Front", "4 Front exit Zone", "4 Bus exit Zone",     //
      "4 Zone stay Rear", "4 Rear stay Zone", "4 Bus stay Zone",       //
      "5 Zone exit Rear", "5 Rear exit Zone", "5 Bus exit Zone"}},

    {"ZoneDisabledAndEnabledAroundTheBody",
     [](cb::Scene& s) {
       // Disabling the zone ends the pair without an exit, so steps 3 and 4 are silent. Enabling
       // it starts a new pair with a fresh enter rather than a stay.
       zone(s);
       car(s, 0);
     },
     {none(), none(), colliderEnabled("/Zone", false), none(), colliderEnabled("/Zone", true),
      none()},
     {"1 Zone enter Car", "1 Car enter Zone", "2 Zone stay Car", "2 Car stay Zone",  //
      "5 Zone enter Car", "5 Car enter Zone", "6 Zone stay Car", "6 Car stay Zone"}},

    {"ZoneObjectSwitchedOffAndOnAroundTheBody",
     [](cb::Scene& s) {
       zone(s);
       car(s, 0);
     },
     {none(), objectActive("/Zone", false), objectActive("/Zone", true)},
     {"1 Zone enter Car", "1 Car enter Zone", "3 Zone enter Car", "3 Car enter Zone"}},

    {"BodyColliderDisabledInsideTheZone",
     [](cb::Scene& s) {
       // The same rule from the other side: switching off the body's collider gives no exit
       // either.
       zone(s);
       car(s, 0);
     },
     {none(), colliderEnabled("/Car", false), colliderEnabled("/Car", true)},
     {"1 Zone enter Car", "1 Car enter Zone", "3 Zone enter Car", "3 Car enter Zone"}},

    {"StaticPairsAreSilent",
     [](cb::Scene& s) {
       // A pair needs a rigid body on at least one side. Here there is none, so neither the
       // resting overlaps nor the crate moved through the zone are heard.
       zone(s);
       auto& wall = makeObject(s, "Wall", {0.5f, 0, 0});
       addBox(wall, glm::vec3(1));
       wall.add<Listener>();
       auto& crate = makeObject(s, "Crate", {-5, 0, 0});  // a static collider moved by its object
       addBox(crate, glm::vec3(1));
       crate.add<Listener>();
       auto& other = makeObject(s, "OtherZone", {0, 0.5f, 0});
       addBox(other, glm::vec3(1), true);
       other.add<Listener>();
     },
     {none(), moveX("/Crate", 0), moveX("/Crate", 0.5f), moveX("/Crate", 5)},
     {}},

    {"TwoTriggersMeetOncePerStep",
     [](cb::Scene& s) {
       // Both colliders are triggers, yet the pair counts once: each side gets one message per
       // step, not two.
       zone(s);
       car(s, 0, true);
     },
     {none(), none()},
     {"1 Zone enter Car", "1 Car enter Zone", "2 Zone stay Car", "2 Car stay Zone"}},

    // A trigger riding on one body and a solid second body, both in the zone: with triggers set
    // apart only the solid one is heard, and the riding trigger leaves and comes back.
    {"TriggersSetApartFromTriggersHearOnlySolids",
     [](cb::Scene& s) {
       zone(s);
       // Car spans -1.3 to -0.3 and Van 0.3 to 1.3, so they never touch and only their pairs with
       // the zone are logged.
       car(s, -0.8f, true);
       auto& van = makeObject(s, "Van", {0.8f, 0, 0});
       addBody(van, true);
       addBox(van, glm::vec3(1));
       van.add<Listener>();
     },
     {none(), triggersMeetTriggers(false), none(), triggersMeetTriggers(true)},
     {"1 Zone enter Car", "1 Car enter Zone", "1 Zone enter Van", "1 Van enter Zone",
      "2 Zone exit Car", "2 Car exit Zone", "2 Zone stay Van", "2 Van stay Zone",
      "3 Zone stay Van", "3 Van stay Zone", "4 Zone enter Car", "4 Car enter Zone",
      "4 Zone stay Van", "4 Van stay Zone"}},

    {"TriggerOnABodyTellsTheBodyToo",
     [](cb::Scene& s) {
       auto& wall = makeObject(s, "Wall", {0, 0, 0});
       addBox(wall, glm::vec3(2));
       wall.add<Listener>();
       auto& bus = makeObject(s, "Bus", {-5, 0, 0});
       addBody(bus, true);
       bus.add<Listener>();
       // The sensor rides 1.5 m ahead of the bus. Moving the bus to -2 puts it at -0.5, spanning
       // -1 to 0, inside the wall's -1 to 1.
       auto& sensor = makeObject(s, "Sensor", {1.5f, 0, 0}, &bus);
       addBox(sensor, glm::vec3(1), true);
       sensor.add<Listener>();
     },
     {none(), moveX("/Bus", -2)},
     {"2 Sensor enter Wall", "2 Bus enter Wall", "2 Wall enter Sensor"}},

    {"LeavingOneZoneIsHeardBeforeEnteringTheNext",
     [](cb::Scene& s) {
       // A ends at 1 and B starts at 2, so the jump from 0 to 3 leaves one and enters the other
       // within a single step.
       zone(s, "A", 0);
       zone(s, "B", 3);
       car(s, 0);
     },
     {none(), moveX("/Car", 3)},
     {"1 A enter Car", "1 Car enter A", "2 A exit Car", "2 Car exit A", "2 B enter Car",
      "2 Car enter B"}},

    {"DisabledBehavioursHearToo",
     [](cb::Scene& s) {
       zone(s);
       s.find("Zone")->get<Listener>()->setEnabled(false);
       car(s, 0);
     },
     {none()},
     {"1 Zone enter Car", "1 Car enter Zone"}},

    {"ZoneGrowingAroundTheBodyAtTheNextStep",
     [](cb::Scene& s) {
       // The car's near side is at 1.5, outside the zone's 1. A size of 5 takes the zone to 2.5.
       // Only the field is written, so the step itself must notice the change.
       zone(s);
       car(s, 2);
     },
     {none(), [](cb::Engine& e) { at(e, "/Zone").get<cb::BoxCollider>()->size = glm::vec3(5); },
      none()},
     {"2 Zone enter Car", "2 Car enter Zone", "3 Zone stay Car", "3 Car stay Zone"}},

    {"HooksFromABaseClassAndAListenerAddedLaterHear",
     [](cb::Scene& s) {
       // Quiet has no listener at first, so only Car logs the enter. The listener added before
       // step 3 joins a pair already under way and hears stay, not enter.
       addBox(makeObject(s, "Quiet", {0, 0, 0}), glm::vec3(2), true);
       auto& c = makeObject(s, "Car", {-5, 0, 0});
       addBody(c, true);
       addBox(c, glm::vec3(1));
       c.add<InheritedListener>();
     },
     {none(), moveX("/Car", -1.2f), addListener("/Quiet"), moveX("/Car", 5)},
     {"2 Car enter Quiet", "3 Quiet stay Car", "3 Car stay Quiet", "4 Quiet exit Car",
      "4 Car exit Quiet"}},

    {"ZoneCarriedByItsParentAndAPartShiftedOnItsBodyMeet",
     [](cb::Scene& s) {
       // The zone moves only through its parent: from z 10 onto the nose, then to x 6. In the last
       // step the nose's collider centre shifts to x 6 and meets it there, though no object has
       // moved.
       auto& sign = makeObject(s, "Sign", {0, 0, 10});
       auto& z = makeObject(s, "Zone", {0, 0, 0}, &sign);
       addBox(z, glm::vec3(2), true);
       z.add<Listener>();
       auto& bus = makeObject(s, "Bus", {0, 0, 0});
       addBody(bus, true);
       auto& nose = makeObject(s, "Nose", {0, 0, 0}, &bus);
       addBox(nose, glm::vec3(1));
     },
     {none(), [](cb::Engine& e) { at(e, "/Sign").setPosition({0, 0, 0}); },
      [](cb::Engine& e) { at(e, "/Sign").setPosition({6, 0, 0}); },
      [](cb::Engine& e) { at(e, "/Bus/Nose").get<cb::Collider>()->center = {6, 0, 0}; }},
     {"2 Zone enter Nose", "3 Zone exit Nose", "4 Zone enter Nose"}},
};

class TriggerSequence : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerSequence, HearsExactlyThis) {
  const TriggerCase& c = GetParam();
  build(c.build);
  for (auto& action : c.beforeFrames) {
    action(engine);
    frame();
  }
  EXPECT_EQ(gHeard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerSequence, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodyRestingInAZoneKeepsStayingWhileAsleep) {
  build([](cb::Scene& s) {
    auto& ground = makeObject(s, "Ground", {0, -0.5f, 0});
    addBox(ground, {20, 1, 20});
    auto& z = makeObject(s, "Zone", {0, 0.5f, 0});
    addBox(z, {4, 1, 4}, true);
    // The ball hangs 1 cm above the ground and already overlaps the zone, so its enter falls in
    // the first frame and the other 299 frames give stays.
    auto& ball = makeObject(s, "Ball", {0, 0.26f, 0});
    ball.add<cb::RigidBody>();
    ball.add<cb::SphereCollider>()->radius = 0.25f;
    // Only the ball listens, so each step adds one line and the counts below aren't doubled.
    ball.add<Listener>();
  });
  frames(300);
  auto* body = find("/Ball").get<cb::RigidBody>();
  // Without sleep the stay count would prove nothing about sleeping bodies.
  EXPECT_TRUE(body->isSleeping());
  int enters = 0, stays = 0;
  for (auto& line : gHeard) {
    enters += line.find(" enter ") != std::string::npos;
    stays += line.find(" stay ") != std::string::npos;
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(stays, 299);
  // Ground and Zone are both static and don't count as a pair.
  EXPECT_EQ(physics.triggerPairCount(), 1u);
}

}  // namespace
