#include "game/state/sound_recipes.hpp"

#include "engine/audio/sound_bank.hpp"
#include "game/state/sound_names.hpp"

namespace game {

void registerSounds(cb::SoundBank& bank) {
  using namespace sounds;
  const std::pair<std::string_view, cb::AudioClipPtr (*)()> all[] = {
      {kClick, recipes::click},           {kClickSoft, recipes::clickSoft},   {kTick, recipes::tick},
      {kWhoosh, recipes::whoosh},         {kWhooshSoft, recipes::whooshSoft}, {kSlideWhoosh, recipes::slideWhoosh},
      {kCash, recipes::cash},             {kSuccess, recipes::success},       {kFail, recipes::fail},
      {kBusEngine, recipes::busEngine},   {kDoorOpen, recipes::doorOpen},     {kDoorClose, recipes::doorClose},
      {kStop, recipes::stopBrake},        {kHorn, recipes::horn},             {kRain, recipes::rain},
      {kMusicMenu, recipes::musicMenu},   {kMusicCruise, recipes::musicCruise}, {kMusicRush, recipes::musicRush},
      {kMusicNight, recipes::musicNight},
  };
  for (auto& [name, fn] : all)
    if (!bank.has(name)) bank.addRecipe(std::string(name), fn);
}

}  // namespace game
