/*
 * Each late update reads the current rider and the level's phase, builds the wording through the
 * static functions and passes it to whichever widgets are set. goal_ holds the last goal handed
 * out, and the comparison is made with it, not with the label, whose text is incomplete while the
 * typewriter runs. The task's stop is worked out separately, from the task controller's own
 * guidance index.
 */
#include "game/scenes/hud/objective_goals.hpp"

#include "engine/core/engine.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/task_controller.hpp"
#include "game/level/task_plan.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/state/game_manager.hpp"

namespace game {

namespace {

// A missing bay gives an empty name, so the goal then ends after "at ".
std::string nameOf(const ParkingController* bay) { return bay ? bay->NameThisPoint : ""; }

void tint(const cb::Ref<cb::ui::Image>& image, glm::vec4 colour) {
  if (auto* i = image.get()) i->color = colour;
}

// Called every frame, so setText runs only when the text differs.
void write(const cb::Ref<cb::ui::Text>& label, const std::string& text) {
  if (auto* t = label.get(); t && t->text != text) t->setText(text);
}

}  // namespace

std::string ObjectiveGoals::pickUpGoal(const std::string& stop) {
  return "Pick up the rider at " + stop;
}

std::string ObjectiveGoals::dropGoal(const std::string& stop) { return "Drop the rider at " + stop; }

std::string ObjectiveGoals::riderRouteText(const std::string& pickUp, const std::string& drop) {
  return pickUp + " to " + drop;
}

// Empty also when the selected bus has no task mode or the guidance index leads to no entry in the
// stop list.
std::string ObjectiveGoals::nextTaskStop(const TaskController& task) {
  if (!task.taskRunning) return "";
  const auto mode = taskModeOf(GameManager::Instance()->currentSelectedBus);
  if (!mode) return "";
  const TaskSize size = taskSize(static_cast<int>(task.busStopWithDistances.size()),
                                 task.currentProfile.pickUpStops, task.currentProfile.dropStops);
  // The guidance index has already moved past the stop it guided to.
  const int e = guidedEntry(*mode, task.currentBusStopForPathMakerTarget - 1, size);
  return e >= 0 ? task.busStopWithDistances[static_cast<std::size_t>(e)].name : "";
}

void ObjectiveGoals::lateUpdate() {
  LevelPositions* levels = LevelPositions::This.get();
  PassengerData* rider = LevelPositions::currentRider();
  if (!levels || !rider) return;
  const std::string pickUp = nameOf(LevelPositions::pickUpBay(*rider));
  const std::string drop = nameOf(LevelPositions::dropBay(*rider));
  const bool towardsDrop = levels->towardsDrop();

  const std::string goal = towardsDrop ? dropGoal(drop) : pickUpGoal(pickUp);
  // Starting the typewriter again each frame would keep it at the first letters, so it starts only
  // on a change of goal.
  if (goal != goal_) {
    goal_ = goal;
    if (auto* typer = goalTyper.get()) {
      typer->setSourceText(goal);
      typer->startTyping();
    } else {
      write(goalLine, goal);
    }
  }
  const glm::vec4 colour = towardsDrop ? hud::style::kRiderDrop : hud::style::kRiderPickUp;
  tint(goalIcon, colour);
  tint(captionIcon, colour);
  write(riderRoute, riderRouteText(pickUp, drop));

  // The rows' own texts decide: one row with text hides the hint, and unset rows count as empty.
  if (auto* hint = routeHint.get()) {
    bool named = false;
    for (const auto& row : stopRows)
      if (auto* t = row.get()) named = named || !t->text.empty();
    hint->setActive(!named);
  }

  // The search repeats each frame until a controller is found, and again if the reference becomes
  // empty.
  if (!task_) task_ = findSingle<TaskController>();
  const TaskController* task = task_.get();
  const std::string next = task ? nextTaskStop(*task) : "";
  // With no next stop the chip is hidden and its text left as it was.
  if (auto* chip = taskStopChip.get()) chip->setActive(!next.empty());
  if (!next.empty()) write(taskStopTxt, next);
}

void ObjectiveGoals::describe(cb::Fields& f) {
  f.field("goalLine", goalLine);
  f.field("goalTyper", goalTyper);
  f.field("goalIcon", goalIcon);
  f.field("captionIcon", captionIcon);
  f.field("riderRoute", riderRoute);
  f.field("taskStopChip", taskStopChip);
  f.field("taskStopTxt", taskStopTxt);
  f.field("stopRows", stopRows);
  f.field("routeHint", routeHint);
}

}  // namespace game
