#pragma once
// The one behaviour that runs a level in "GamePlay": the coin label and sound button, pause and
// resume, the three ways out (restart, next level, home), the fade screen, the big map, the fines
// the road features report, route guidance, the bus respawn, the on-screen control scheme and a
// time-scale switch for testing, and the fuel bought at filling stations and in the fuel panel.
// Other gameplay behaviours reach it through `gm`.
//
// The stored "sounoff" decides the global audio pause every frame; pause and start only set it
// until the next frame. Every way out puts the time scale back to 1 first, so the one-second wait
// before the next scene runs in normal time. A level start tops the stored coin balance up to
// startingCoins (every level can pay its tolls and fuel) and keeps a larger one.
//
// References to parts that may be missing (the route line, the task controller, the seat
// handler, the sound player, the ad facade, the audio system) are skipped while missing.
//
// The stop service of task stops is `stopService`, a part of this controller; the operations of
// the service keep their entries here and forward to it. The coin and fuel rewards of a watched
// ad come here through the reward receivers.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/play/bus_passenger.hpp"
#include "game/play/bus_stop_task.hpp"
#include "game/play/message_system.hpp"
#include "game/play/route_line.hpp"
#include "game/play/stop_service.hpp"
#include "game/services/ad_rewards.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/interface_ref.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/vehicle/vehicle_controls.hpp"

namespace game {

class GamePlayController : public cb::Behaviour,
                           public CoinsRewardReceiver,
                           public FuelRewardReceiver {
 public:
  // The controller of the running level; cleared when it goes.
  static inline cb::Ref<GamePlayController> gm;

  // ---- configuration
  cb::Ref<cb::SceneObject> playerControls;  // hidden while the big map is open
  cb::Ref<cb::ChaseCamera> chaseCamera;
  cb::Ref<cb::SceneObject> bigMapCamera;
  cb::Ref<RouteLine> mapPathMaker;           // looked up when unset
  InterfaceRef<BusStopTask> taskController;  // looked up when unset
  cb::Ref<cb::ui::Image> souns;              // fill 1: sound on, 0: off
  cb::Ref<cb::SceneObject> pausePnl, losePnl, loadingPnl;
  cb::Ref<cb::SceneObject> fadeImage;  // animator triggers "in" and "out"
  cb::Ref<cb::SceneObject> fuelPnl, fuelReFillStationBtn;
  cb::Ref<cb::SceneObject> animationOfFuelBtn;  // carries the fuel button's tween
  // The fuel of a full tank, in the bus's fuel units.
  float defaultFuelTankCapacity = 100;
  cb::Ref<cb::ui::Text> fuelPnlCoinTxt;
  cb::Ref<cb::SceneObject> mainCanvasButtons, miniMap, bigMap, objectiveFullPanel;
  cb::Ref<cb::ui::Text> mainCoinTxt;
  cb::Ref<cb::SceneObject> currentPlayer;
  cb::Ref<cb::VehicleController> currentV3;
  cb::Ref<cb::Behaviour> busSeatHandler;        // a BusSeats
  cb::Ref<MessageSystem> messageSystem;         // looked up when unset
  cb::Ref<cb::VehicleControls> vehicleButtons;  // looked up when unset
  cb::Ref<cb::AudioSource> aa;
  cb::AudioClipPtr cashriigter, dooropen, stopingsoioun, doorclose;
  // Configured on the scene, read by nothing here.
  std::vector<cb::Ref<cb::SceneObject>> Players;
  cb::Ref<cb::SceneObject> playerStartingPosition;
  int totalLevels = 10;
  cb::Ref<cb::SceneObject> winPnl, rateUsPnl;
  cb::Ref<cb::ui::Image> controllChangeBtnImg;

  // The balance a level starts with at least.
  static constexpr int startingCoins = 500;
  static constexpr int drivingFrameRate = 60;
  // A full tank at a filling station, and half a tank in the fuel panel.
  static constexpr int fuelPrice = 150;
  // The popup's notices for a bus that stops or will not go.
  static constexpr const char* kTankEmptyNotice = "Out of fuel: tap the fuel button to buy more";
  static constexpr const char* kEngineOffNotice = "Engine off: tap the power button to start it";

  // ---- state
  // The passengers on board and the countdown of the stop being served are the service's.
  StopService stopService{*this};
  int totalFine = 0;         // collision fines of the current task
  int totalFineChallan = 0;  // red-light fines of the current task
  // The same two over the whole level: a task's start clears the task's totals, never these.
  int levelFine = 0;
  int levelFineChallan = 0;
  bool turnofftrigger = false;  // while set, parking-bay triggers ignore the bus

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
  void coinsUpdate(int coins) override;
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
  // ---- fuel (game_play_fuel.cpp). Every purchase stores the fuel under "Fuel" + the mode.
  // The refuel button at a filling station: a full tank for 150 coins, or the popup's notice
  // when the balance is short; the button hides after a purchase.
  void fuelFillStationBtnAciton();
  // Shows the fuel panel with the balance and holds the game at time scale 0.001; an empty
  // tank opens it by itself while the fuel-panel flag is set.
  void openFuelPanel();
  // Hides it, time back to 1, and clears the flag: an empty tank no longer reopens it until a
  // purchase sets the flag again.
  void closeFuelPanel();
  // The panel's coin offer: half a tank more (no upper limit) for 150 coins; short of coins
  // nothing happens and the panel stays.
  void fillSomeFuelInTank();
  // The panel's video offer: a rewarded ad of kind 2, paid out by afterWatchVideoFillFuel.
  void fillSomeFuelWatchVideo();
  // A rewarded ad of kind 1: the ad facade pays 150 coins.
  void WatchVideoreward();
  // The reward of a watched fuel ad: half a tank more (no upper limit), stored; the fuel panel
  // closes with time back to normal, an empty tank may open it again, and the engine runs.
  void afterWatchVideoFillFuel() override;
  // The fuel button's tween plays while the tank is empty, and stands rewound otherwise.
  void checkFuelAndPlayAnimatoin();
  // ---- the stop service (stop_service.hpp)
  void afterParkingIsLoadableWork(cb::SceneObject* trans);
  void afterParkingIsUnLoadableWork(cb::SceneObject* trans, std::string nameOfPoint,
                                    int numberOfSelectedPassengers);
  void allPassengersSitOnBus();
  void allPassengersStayOnBusStop();
  bool checkSeatsAvailable() const;
  void taskTimerStatus(bool status);
  // Waits 1 s of game time, then loads `name` behind the loading panel.
  cb::Routine wfsLoadScene(std::string name);

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  // A way out of the level was taken: the others (and the same again) do nothing until its load,
  // so a second tap neither loads twice nor moves the level on twice.
  bool leaving_ = false;
  void clickSound();
  void advanceLevel();
  // Half a tank more, stored; the panel closes, the flag is set and the engine runs.
  void addHalfTank();
  // The on-screen controls open the fuel panel on an empty tank and ask whether it is shown.
  void hookFuelPanelToControls();
  // The by-name entries of the stop service take at most one argument: they serve the stop
  // where the bus stands, an alighting stop named by its name.
  void boardWhereTheBusStands();
  void alightWhereTheBusStands(std::string nameOfPoint);
};

}  // namespace game
