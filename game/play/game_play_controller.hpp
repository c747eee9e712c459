#pragma once
// The one behaviour that runs a level in "GamePlay": the coin label and sound button, pause and
// resume, the three ways out (restart, next level, home), the fade screen, the big map, the fines
// the road features report, route guidance, the bus respawn, the on-screen control scheme and a
// time-scale switch for testing. Other gameplay behaviours reach it through `gm`.
//
// The stored "sounoff" decides the global audio pause every frame; pause and start only set it
// until the next frame. Every way out puts the time scale back to 1 first, so the one-second wait
// before the next scene runs in normal time. A level start keeps the stored coin balance.
//
// References to parts that may be missing (the route line, the task controller, the seat
// handler, the sound player, the ad facade, the audio system) are skipped while missing.
//
// The stop service: once the bus is parked in a task stop's bay, boarding or alighting runs as a
// timed sequence (fade in, the bus set into the bay, fade out, doors open at 5.5 s, then one
// passenger dealt with per second). A countdown of passengers ends the stop at its step from 1 to
// 0: doors close, the bus is released, and the next stop is guided to. The sequence counts every
// passenger and so does the passenger itself; the later calls take the count below 0 to no
// effect. After an alighting stop removes its passengers, an empty on-board list completes the
// task.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/play/bus_passenger.hpp"
#include "game/play/message_system.hpp"
#include "game/play/route_line.hpp"
#include "game/state/game_manager.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/vehicle/vehicle_controls.hpp"

namespace game {

class GamePlayController : public cb::Behaviour {
 public:
  // The controller of the running level; cleared when it goes.
  static inline cb::Ref<GamePlayController> gm;

  // ---- configuration
  cb::Ref<cb::SceneObject> playerControls;  // hidden while the big map is open
  cb::Ref<cb::ChaseCamera> chaseCamera;
  cb::Ref<cb::SceneObject> bigMapCamera;
  cb::Ref<RouteLine> mapPathMaker;          // looked up when unset
  cb::Ref<cb::Behaviour> taskController;    // looked up by type name when unset
  cb::Ref<cb::ui::Image> souns;             // fill 1: sound on, 0: off
  cb::Ref<cb::SceneObject> pausePnl, losePnl, loadingPnl;
  cb::Ref<cb::SceneObject> fadeImage;       // animator triggers "in" and "out"
  cb::Ref<cb::SceneObject> fuelPnl, fuelReFillStationBtn, animationOfFuelBtn;
  cb::Ref<cb::ui::Text> fuelPnlCoinTxt;
  cb::Ref<cb::SceneObject> mainCanvasButtons, miniMap, bigMap, objectiveFullPanel;
  cb::Ref<cb::ui::Text> mainCoinTxt;
  cb::Ref<cb::SceneObject> currentPlayer;
  cb::Ref<cb::VehicleController> currentV3;
  cb::Ref<cb::Behaviour> busSeatHandler;   // a BusSeats
  cb::Ref<MessageSystem> messageSystem;     // looked up when unset
  cb::Ref<cb::VehicleControls> vehicleButtons;  // looked up when unset
  cb::Ref<cb::AudioSource> aa;
  cb::AudioClipPtr cashriigter, dooropen, stopingsoioun, doorclose;
  // Configured on the scene, read by nothing here.
  std::vector<cb::Ref<cb::SceneObject>> Players;
  cb::Ref<cb::SceneObject> playerStartingPosition;
  int totalLevels = 10;
  cb::Ref<cb::SceneObject> winPnl, rateUsPnl;
  cb::Ref<cb::ui::Image> controllChangeBtnImg;

  // ---- state
  std::vector<cb::Ref<cb::SceneObject>> passengers;
  int totalLoadablePassengers = 0;
  int totalFine = 0;         // collision fines of the current task
  int totalFineChallan = 0;  // red-light fines of the current task
  bool turnofftrigger = false;  // while set, parking-bay triggers ignore the bus
  // The parking spot and name of the bay that starts the stop service by name (the by-name
  // entries take at most one argument).
  cb::Ref<cb::SceneObject> parkedSpot;
  std::string parkedStopName;

  // ---- HUD buttons
  void pauseBtnClick();
  void resumeBtnClick();
  void restartGameBtnClick();
  void NextLevelBtnClick();
  void gotoHomeBtnClick();
  void gamesoudonoff();
  void openBigMap();
  void closeBigMap();
  void respawnBtnAction();
  // 0 steering wheel, 1 tilt, 2 touch buttons; anything else changes nothing.
  void ControllsChangeButtonAction(int type);
  // 1 → 8, above 1 → 1, below 1 (paused, big map) unchanged.
  void timeScaleChangeForTesting();

  // ---- called by other gameplay parts
  // Adds `coins` (may be negative, no lower bound) to the stored balance and shows it.
  void coinsUpdate(int coins);
  bool checkCoinsAvailable(int num) const;
  void showMessage(std::string message);
  void playerHitWithTrafficCar();
  void playerTrafficLightChallan();
  void fadeIn();
  void fadeOut();  // leaves the fade image shown
  void setTargetOfMapPathMaker(cb::SceneObject* t);
  void PathMakerStatus(bool status);
  // "Fuel" + the selected mode = the bus's fuel.
  void saveFuel();
  // ---- the stop service
  // Boarding at a pick-up stop; `trans` is the bay's parking spot.
  void afterParkingIsLoadableWork(cb::SceneObject* trans);
  // Alighting at the stop `nameOfPoint`, where `numberOfSelectedPassengers` leave. A still running
  // alighting sequence is stopped first; the task timer is held until the stop ends.
  void afterParkingIsUnLoadableWork(cb::SceneObject* trans, std::string nameOfPoint, int numberOfSelectedPassengers);
  cb::Routine wfsAfterParkingWork(cb::Ref<cb::SceneObject> trans);
  cb::Routine wfsAfterParkingIsUnLoadableWork(cb::Ref<cb::SceneObject> trans, std::string nameOfPoint,
                                              int numberOfSelectedPassengers);
  // One passenger boarded / alighted: the step of the countdown from 1 to 0 ends the stop.
  void allPassengersSitOnBus();
  void allPassengersStayOnBusStop();
  // Whether a seat of `busSeatHandler` is free; false without seats.
  bool checkSeatsAvailable() const;
  void taskTimerStatus(bool status);
  // Waits 1 s of game time, then loads `name`.
  cb::Routine wfsLoadScene(std::string name);

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void clickSound();
  void advanceLevel();
  // The by-name entries of the stop service, with the spot and name of `parkedSpot`/`parkedStopName`.
  void serviceParkedPickUp();
  void serviceParkedDrop(int numberOfSelectedPassengers);
  void placeBus(cb::SceneObject* trans);
  void setBusFrozen(bool frozen);
  void fireDoors(const std::string& trigger);
  void callTask(std::string_view op, const cb::OpArg& arg = {});
  void endStop();
  void completeTask();

  cb::RoutineHandle alighting_;
};

}  // namespace game
