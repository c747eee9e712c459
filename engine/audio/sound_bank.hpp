#pragma once
// Named clips. The game registers a recipe for each of its sounds; a clip is made from its recipe
// on first use and kept from then on, so start-up pays only for what a scene asks for. Clips made
// elsewhere (loaded, or a test's own) can be added under their name. The bank is used from the
// main thread only.
//
// A recipe given a key (a text that changes whenever what the recipe makes changes) is kept in
// the bank's clip cache, when it has one: made once, read back in every later run. Such a clip
// is held only while someone holds it (a long music loop is megabytes): once its file is in the
// cache the bank keeps no copy of its own and reads it back when it is asked for again.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/clip_cache.hpp"

namespace cb {

class SoundBank {
 public:
  using Recipe = std::function<AudioClipPtr()>;

  // Replaces any clip or recipe of that name.
  void addRecipe(std::string name, Recipe recipe, std::string cacheKey = {});
  void add(AudioClipPtr clip);

  // Made on first use. nullptr, and one log line per name, when the bank has no such clip.
  AudioClipPtr clip(std::string_view name);
  bool has(std::string_view name) const;
  // In memory now (a cached clip nobody holds any more is not).
  bool isMade(std::string_view name) const;
  // Every name, sorted.
  std::vector<std::string> names() const;
  // Makes every clip not made yet, the recipes side by side on worker threads (they share
  // nothing), and returns when all are made.
  void makeAll();
  // The same for the named clips only (names the bank does not have are left out). A cached
  // clip whose file is there already is left to be read when it is asked for.
  void make(const std::vector<std::string_view>& names);

  // Where keyed recipes are kept; none by default (every run makes them).
  void setCache(std::optional<ClipCache> cache) { cache_ = std::move(cache); }
  const std::optional<ClipCache>& cache() const { return cache_; }

 private:
  struct Entry {
    Recipe recipe;
    AudioClipPtr clip;
    std::string cacheKey;
    std::weak_ptr<const AudioClip> spare;  // a cached clip, while someone else holds it
  };
  // The clip held as it should be: a cached one with its file in place only weakly.
  AudioClipPtr keep(Entry& e, std::string_view name, AudioClipPtr made);
  bool inCache(const Entry& e, std::string_view name) const;
  bool toMake(const Entry& e, std::string_view name) const;
  // Read from the cache, or made (and then kept in the cache). Safe on a worker: it touches the
  // entry's recipe and the cache folder only.
  AudioClipPtr makeClip(const Entry& e, std::string_view name) const;
  void makeSideBySide(std::vector<std::pair<const std::string*, Entry*>> todo);
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::string> warned_;
  std::optional<ClipCache> cache_;
};

}  // namespace cb
