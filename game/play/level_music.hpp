#pragma once
// Gameplay music for as long as a level runs: it starts when the level starts and, since each
// piece plays once, a new one starts whenever none is playing, so the city is never silent.

#include "engine/core/behaviour.hpp"

namespace game {

class LevelMusic : public cb::Behaviour {
 public:
  void start() override;
  // Checked once a second: starts the next piece when the last one has ended.
  void keepPlaying();
  void operations(cb::Operations& ops) override;

 private:
  bool musicPlaying() const;
};

}  // namespace game
