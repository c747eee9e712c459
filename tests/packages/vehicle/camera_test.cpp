// The chase camera: its framing from distance, height and the orbit angles, following the bus,
// the look-around drag and its spring back, and the orbit easing back as the bus drives off.

#include <cmath>

#include "vehicle_fixture.hpp"

namespace vehicle_test {
namespace {

class ChaseCameraTest : public VehicleTest {
 protected:
  cb::ChaseCamera* camera = nullptr;
  cb::SceneObject* post = nullptr;  // a target that is not a vehicle

  void buildCamera(bool followBus) {
    build([this, followBus](cb::Scene& s) {
      post = &s.create("Post");
      cb::SceneObject& cam = s.create("Camera");
      camera = cam.add<cb::ChaseCamera>();
      if (!followBus) camera->target = post;
    });
  }
  glm::vec3 cameraAt() const { return camera->object().position(); }
};

// Where the framing puts the camera: `height` up and `distance` behind, raised by the vertical
// orbit angle about the target's side axis, then turned about the vertical by the target's
// heading plus the horizontal orbit angle.
glm::vec3 framed(glm::vec3 target, float headingDeg, float distance, float height, float orbitH,
                 float orbitV) {
  const float p = glm::radians(orbitV), y = glm::radians(headingDeg + orbitH);
  const float up = height * std::cos(p) + distance * std::sin(p);
  const float back = height * std::sin(p) - distance * std::cos(p);
  return target + glm::vec3(back * std::sin(y), up, back * std::cos(y));
}

struct FramingCase {
  float heading, distance, height, orbitH, orbitV;
};

TEST_F(ChaseCameraTest, FramesTheTargetFromItsDistanceHeightAndOrbitAngles) {
  buildCamera(false);
  const FramingCase cases[] = {{0, 14, 4.5f, 0, 0},    {30, 14, 4.5f, 0, 0},   {0, 9, 3, 0, 0},
                               {0, 14, 4.5f, -50, -2}, {0, 14, 4.5f, -20, -2}, {90, 12, 5, 35, 10}};
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "heading " << c.heading << " distance " << c.distance << " height " << c.height
                 << " orbit " << c.orbitH << "/" << c.orbitV);
    post->setPositionAndRotation({5, 0, 3},
                                 glm::angleAxis(glm::radians(c.heading), glm::vec3(0, 1, 0)));
    camera->distance = c.distance;
    camera->height = c.height;
    camera->setOrbitAngles(c.orbitH, c.orbitV);
    seconds(4);
    const glm::vec3 expected =
        framed({5, 0, 3}, c.heading, c.distance, c.height, c.orbitH, c.orbitV);
    EXPECT_LT(glm::length(cameraAt() - expected), 0.05f)
        << cameraAt().x << ", " << cameraAt().y << ", " << cameraAt().z;
    const glm::vec3 toLook =
        glm::normalize(post->position() + glm::vec3(0, camera->lookHeight, 0) - cameraAt());
    EXPECT_GT(glm::dot(camera->object().forward(), toLook), 0.999f) << "looks at the target";
  }
  // The stop framings swing the camera to the target's right-hand side.
  camera->setOrbitAngles(-50, -2);
  post->setRotation(glm::quat(1, 0, 0, 0));
  seconds(4);
  EXPECT_GT(cameraAt().x, post->position().x + 5);
}

TEST_F(ChaseCameraTest, FollowsTheActivePlayerBusFromBehindAndAbove) {
  buildCamera(true);
  settle();
  drive(1, 0, 0.3f);
  for (int s = 0; s < 10; ++s) {
    seconds(1);
    const glm::vec3 offset = cameraAt() - position();
    EXPECT_LT(glm::dot(offset, bus->object().forward()), -camera->distance * 0.6f)
        << "behind, at " << s;
    EXPECT_NEAR(offset.y, camera->height, 1.0f);
    EXPECT_LT(glm::length(glm::vec2(offset.x, offset.z)), camera->distance + 6);
  }
}

// A wall between the target and where the camera would be pulls it in front of the wall; a car
// (a body) in the way does not, and with the wall gone it goes back out.
TEST_F(ChaseCameraTest, AWallBehindTheTargetPullsTheCameraInFrontOfIt) {
  cb::SceneObject* wall = nullptr;
  cb::SceneObject* car = nullptr;
  build([&](cb::Scene& s) {
    post = &s.create("Post");
    wall = &s.create("Wall");
    wall->setPosition({0, 3, -7});  // across the view, half way to the camera
    wall->add<cb::BoxCollider>()->size = {20, 6, 0.5f};
    car = &s.create("Car");
    car->setPosition({0, 3, -4});
    car->add<cb::BoxCollider>()->size = {2, 2, 2};
    car->add<cb::RigidBody>()->isKinematic = true;
    car->setActive(false);
    cb::SceneObject& cam = s.create("Camera");
    camera = cam.add<cb::ChaseCamera>();
    camera->target = post;
  });
  seconds(3);
  EXPECT_GT(cameraAt().z, -6.75f) << "in front of the wall's face";
  EXPECT_LT(cameraAt().z, -5.0f);
  wall->setActive(false);
  car->setActive(true);
  seconds(4);
  EXPECT_LT(glm::length(cameraAt() - camera->desiredPosition()), 0.05f)
      << "a body in the way is looked past";
}

TEST_F(ChaseCameraTest, JumpsToATargetPutFarAway) {
  buildCamera(false);
  seconds(1);
  post->setPosition({300, 0, 300});
  frame();
  EXPECT_LT(glm::length(cameraAt() - camera->desiredPosition()), 0.01f);
}

TEST_F(ChaseCameraTest, DraggingLooksAroundAndLettingGoSpringsBack) {
  buildCamera(false);
  seconds(1);
  const glm::vec3 rest = cameraAt();
  cb::Input::get().setTouch(3, {640, 300}, cb::TouchPhase::Began);
  frame();
  moveFinger(3, {740, 300});
  frame();
  EXPECT_NEAR(camera->lookAround().x, 100 * camera->lookSensitivity, 1e-3f);
  EXPECT_TRUE(camera->dragging());
  seconds(1);
  EXPECT_GT(glm::length(cameraAt() - rest), 3) << "the view turned";
  lift(3, {740, 300});
  seconds(3);
  EXPECT_FALSE(camera->dragging());
  EXPECT_LT(glm::length(camera->lookAround()), 0.05f);
  EXPECT_LT(glm::length(cameraAt() - rest), 0.1f);
}

TEST_F(ChaseCameraTest, ADragThatStartsOnTheControlsLeavesTheView) {
  cb::SceneObject* pedal = nullptr;
  build([&](cb::Scene& s) {
    post = &s.create("Post");
    camera = s.create("Camera").add<cb::ChaseCamera>();
    camera->target = post;
    cb::SceneObject& canvas = s.create("Canvas");
    canvas.add<cb::ui::Canvas>();
    canvas.add<cb::ui::RectTransform>();
    pedal = &cb::buildVehicleControls(canvas).accelerator->object();
  });
  frame();
  press(4, *pedal);
  frame();
  moveFinger(4, ui.screenCentre(*pedal) + glm::vec2(-200, -100));
  frame();
  EXPECT_FALSE(camera->dragging());
  EXPECT_EQ(camera->lookAround(), glm::vec2(0));
}

TEST_F(ChaseCameraTest, OrbitAnglesHoldAtAStopAndEaseBackOnceTheBusDrivesOff) {
  buildCamera(true);
  settle();
  camera->setOrbitAngles(-20, -2);
  seconds(3);
  EXPECT_EQ(camera->orbitHorizontal, -20);
  EXPECT_EQ(camera->orbitVertical, -2);
  drive(1);
  seconds(10);
  EXPECT_LT(std::abs(camera->orbitHorizontal), 1);
  EXPECT_LT(std::abs(camera->orbitVertical), 0.1f);
}

}  // namespace
}  // namespace vehicle_test
