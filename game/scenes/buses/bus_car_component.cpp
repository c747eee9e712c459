#include "game/scenes/buses/bus_parts.hpp"

namespace game {

using namespace cb;

namespace {

// Far enough in from the side that a seated rider clears the closed panel, near enough that the
// straight walk from the handle runs through the middle of the opening.
constexpr float kSeatInset = 0.55f;

}  // namespace

CarComponent& addBusCarComponent(Scene& scene, const BusShape& shape, BusObjects& bus) {
  SceneObject& root = *bus.root.get();
  auto* car = root.add<CarComponent>();
  bus.car = car;
  for (std::size_t i = 0; i < bus.doors.size() && i < 2; ++i) {
    const DoorShape& d = shape.doors[i];
    // Facing forward, as the bus's seats do: the rider turns from the doorway to sit.
    SceneObject& seat = scene.create(i == 0 ? "FrontDoorSeat" : "MiddleDoorSeat", &root);
    seat.setLocalPosition({shape.width / 2 - kSeatInset, shape.floor, d.z});
    bus.doorSeats.push_back(&seat);
  }
  if (bus.doors.size() < 2) return *car;
  car->LeftDoor = bus.doors[0].door;
  car->RightDoor = bus.doors[1].door;
  car->LeftsitPosition = bus.doorSeats[0];
  car->RightSitPosition = bus.doorSeats[1];
  // The hinges stand square to the body when shut and swing as the door animator swings the panel.
  car->DoorCloseAngleL = car->DoorCloseAngleR = {0, 0, 0};
  car->DoorOpenAngleL = car->DoorOpenAngleR = {0, kBusDoorOpenAngle, 0};
  return *car;
}

}  // namespace game
