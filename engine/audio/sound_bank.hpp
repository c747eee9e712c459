#pragma once
// Named clips. The game registers a recipe for each of its sounds; a clip is made from its recipe
// on first use and kept from then on, so start-up pays only for what a scene asks for. Clips made
// elsewhere (loaded, or a test's own) can be added under their name. The bank is used from the
// main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace cb {

class SoundBank {
 public:
  using Recipe = std::function<AudioClipPtr()>;

  // Replaces any clip or recipe of that name.
  void addRecipe(std::string name, Recipe recipe);
  void add(AudioClipPtr clip);

  // Made on first use. nullptr, and one log line per name, when the bank has no such clip.
  AudioClipPtr clip(std::string_view name);
  bool has(std::string_view name) const;
  bool isMade(std::string_view name) const;
  // Every name, sorted.
  std::vector<std::string> names() const;
  // Makes every clip not made yet, the recipes side by side on worker threads (they share
  // nothing), and returns when all are made.
  void makeAll();

 private:
  struct Entry {
    Recipe recipe;
    AudioClipPtr clip;
  };
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::string> warned_;
};

}  // namespace cb
