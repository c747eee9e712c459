#pragma once
// The kit's game manager: whether the player walks, drives a car or rides a bike, and the moves
// between them. On foot, the nearest kit vehicle within enterDistance shows the get-in prompt, and
// the get-in key (or the prompt's button) takes the player into it: through the driver's door with
// its sounds for a car, straight onto the seat for a bike; the vehicle becomes player-driven and
// the view changes from the player camera to the vehicle camera. The get-out key (or button)
// leaves the vehicle standing empty with its engine on, the player beside it and the player
// camera back. The input mode tells whether the player uses the keyboard or the touch screen.

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

class KitCharacterController;
class KitVehicleCamera;
class KitTrafficVehicle;

enum class KitControlMode { OnFoot = 0, InCar = 1, OnBike = 2 };
enum class KitInputMode { Keyboard = 0, Touch = 1 };

class KitGameManager : public Behaviour {
 public:
  KitControlMode controlMode = KitControlMode::OnFoot;
  KitInputMode inputMode = KitInputMode::Keyboard;
  Ref<KitCharacterController> character;
  Ref<SceneObject> playerCamera;  // the object with the Camera and the KitPlayerCamera
  Ref<KitVehicleCamera> vehicleCamera;
  Ref<SceneObject> getInPrompt;      // shown on foot beside a vehicle
  Ref<SceneObject> getOutButton;     // shown while driving
  Ref<SceneObject> walkingControls;  // on-screen joystick, shown on foot
  Ref<SceneObject> drivingControls;  // on-screen pedals and steering, shown in a car
  float enterDistance = 4;
  std::string getInKey = "E";
  std::string getOutKey = "F";
  std::string seatedBool =
      "Seated";  // the character's animator bool while in a seat, if it has one

  // The flag that tells whether the player is driving now.
  bool playerDriving() const { return controlMode != KitControlMode::OnFoot; }
  KitTrafficVehicle* vehicle() const { return vehicle_.get(); }
  // The kit vehicle nearest the character within enterDistance; null when none.
  KitTrafficVehicle* nearestVehicle() const;

  void showGetInPrompt(bool shown);
  void enablePlayerCamera(bool on);
  void enableVehicleCamera(bool on);
  bool getIntoVehicle(KitTrafficVehicle& v);
  // The prompt's button: into the nearest vehicle.
  void getIntoNearest();
  // The player leaves the vehicle; nothing when on foot.
  void getOutOfVehicle();

  void start() override;
  void update() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  void closeDriverDoor();
  void seatCharacter(SceneObject* seat);
  void showControls();
  Ref<KitTrafficVehicle> vehicle_;
  bool promptShown_ = true;
};

}  // namespace cb
