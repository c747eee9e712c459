#pragma once
// Keeps the HUD's guidance in step with the level, so that every text names the same stops: the
// objective line holds the rider's current goal in short form ("Pick up the rider at ..." until
// the rider is on board, then "Drop the rider at ..."), its icon and the flight caption's icon
// take the colour of that goal's beacon, the objective panel's rider row names the rider's
// pick-up and drop, and while the bus-stop task runs the chip beside the timer names the bus stop
// the task guides to next. Where the task names no stops, the panel says how it leads instead. Texts are written only when they change, so a new goal types afresh.
// Without a loaded level (a HUD preview) nothing is touched.

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "packages/typewriter/typewriter_text.hpp"

namespace game {

class TaskController;

class ObjectiveGoals : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::Text> goalLine;
  cb::Ref<cb::TypewriterText> goalTyper;  // types a new goal into goalLine; written at once if unset
  cb::Ref<cb::ui::Image> goalIcon, captionIcon;
  cb::Ref<cb::ui::Text> riderRoute;
  cb::Ref<cb::SceneObject> taskStopChip;
  cb::Ref<cb::ui::Text> taskStopTxt;
  // The objective panel's stop rows (their parents show them), and the hint in their place when
  // the task names no stops.
  std::vector<cb::Ref<cb::ui::Text>> stopRows;
  cb::Ref<cb::SceneObject> routeHint;

  // The short goals, as the objective line shows them.
  static std::string pickUpGoal(const std::string& stop);
  static std::string dropGoal(const std::string& stop);
  static std::string riderRouteText(const std::string& pickUp, const std::string& drop);
  // The stop the running task guides to next; empty when no task runs.
  static std::string nextTaskStop(const TaskController& task);

  void lateUpdate() override;
  void describe(cb::Fields& f) override;

 private:
  std::string goal_;
  cb::Ref<TaskController> task_;  // found once, not every frame
};

}  // namespace game
