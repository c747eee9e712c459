#pragma once
// `citybus --autoplay --level N`: the first scene brings up the game's services, then the
// gameplay scene loads trip level N and the autopilot plays it to the task-complete panel (or
// gives up). One summary line goes to standard output; the exit status is 0 for a complete trip.
// The driver's `autopilot` command drives the bus to a target, parks it in a bay, or plays the
// trip.

#include "app/driver.hpp"
#include "app/options.hpp"
#include "app/runtime.hpp"

namespace app {

int runAutoplay(Runtime& run, const Options& options);
void addAutopilotCommand(Driver& driver, cb::Engine& engine);

}  // namespace app
