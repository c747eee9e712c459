/*
 * Turns registered recipes into clips on demand and decides how long the bank holds each one. Both
 * routes, clip() for one name and makeAll() or make() for many, go through makeClip(), which reads
 * the cache or runs the recipe, and then keep(), which settles the entry. makeClip() leaves the
 * entry unchanged, so it can run on workers; keep() changes it and runs on the calling thread
 * after they have joined.
 */
#include "engine/audio/sound_bank.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/core/log.hpp"

namespace cb {

void SoundBank::addRecipe(std::string name, Recipe recipe, std::string cacheKey) {
  entries_[std::move(name)] = Entry{std::move(recipe), nullptr, std::move(cacheKey)};
}

AudioClipPtr SoundBank::makeClip(const Entry& e, std::string_view name) const {
  const bool cached = cache_ && !e.cacheKey.empty();
  if (cached)
    if (auto clip = cache_->load(name, e.cacheKey)) return clip;
  AudioClipPtr clip = e.recipe();
  // Kept under the bank's name for it, which is the name it is asked for by.
  if (cached && clip && clip->name() == name) cache_->store(*clip, e.cacheKey);
  return clip;
}

bool SoundBank::inCache(const Entry& e, std::string_view name) const {
  if (!cache_ || e.cacheKey.empty()) return false;
  // The error_code overload does not throw; a failed lookup counts as no file.
  std::error_code ec;
  return std::filesystem::is_regular_file(cache_->fileFor(name, e.cacheKey), ec);
}

// Runs after makeClip() has tried to store the clip, so the file test shows whether that worked:
// with no file, the bank holds the clip itself. A recipe that made nothing is dropped, so later
// clip() calls return null without running it or logging again.
AudioClipPtr SoundBank::keep(Entry& e, std::string_view name, AudioClipPtr made) {
  if (!made) {
    logError("sound bank: the recipe of '" + std::string(name) + "' made nothing");
    e.recipe = nullptr;
  } else if (inCache(e, name)) {
    e.spare = made;  // the recipe stays, in case the file goes
  } else {
    e.clip = made;
    e.recipe = nullptr;
  }
  return made;
}

bool SoundBank::toMake(const Entry& e, std::string_view name) const {
  return !e.clip && e.recipe && e.spare.expired() && !inCache(e, name);
}

void SoundBank::add(AudioClipPtr clip) {
  if (!clip) return;
  std::string name = clip->name();
  entries_[std::move(name)] = Entry{nullptr, std::move(clip)};
}

AudioClipPtr SoundBank::clip(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
      logWarning("sound bank: no clip named '" + std::string(name) + "'");
      warned_.emplace_back(name);
    }
    return nullptr;
  }
  Entry& e = it->second;
  if (e.clip || !e.recipe) return e.clip;
  if (AudioClipPtr held = e.spare.lock()) return held;
  return keep(e, it->first, makeClip(e, it->first));
}

bool SoundBank::has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

bool SoundBank::isMade(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && (it->second.clip || !it->second.spare.expired());
}

std::vector<std::string> SoundBank::names() const {
  std::vector<std::string> out;
  for (auto& [name, e] : entries_) out.push_back(name);
  return out;
}

void SoundBank::makeAll() {
  std::vector<std::pair<const std::string*, Entry*>> todo;
  for (auto& [name, e] : entries_)
    if (toMake(e, name)) todo.emplace_back(&name, &e);
  makeSideBySide(std::move(todo));
}

void SoundBank::make(const std::vector<std::string_view>& names) {
  std::vector<std::pair<const std::string*, Entry*>> todo;
  for (auto name : names) {
    auto it = entries_.find(name);
    if (it == entries_.end() || !toMake(it->second, it->first)) continue;
    // A name given twice must become one job, or two workers could make the same entry at once.
    if (std::find_if(todo.begin(), todo.end(), [&](auto& t) { return t.second == &it->second; }) ==
        todo.end())
      todo.emplace_back(&it->first, &it->second);
  }
  makeSideBySide(std::move(todo));
}

void SoundBank::makeSideBySide(std::vector<std::pair<const std::string*, Entry*>> todo) {
  if (todo.empty()) return;
  std::vector<AudioClipPtr> made(todo.size());
  std::atomic<std::size_t> nextJob{0};
  auto work = [&] {
    // fetch_add hands each index to one worker, and made already has its full size, so no two
    // threads write the same slot.
    for (std::size_t i; (i = nextJob.fetch_add(1)) < todo.size();)
      made[i] = makeClip(*todo[i].second, *todo[i].first);
  };
  // hardware_concurrency() may return 0, hence the floor of 1. With 3 jobs on 8 cores this gives
  // 3: two new threads and the caller.
  const std::size_t threads =
      std::min<std::size_t>(todo.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  // The references in made end with this function, so a cached clip nobody else holds is released
  // then.
  for (std::size_t i = 0; i < todo.size(); ++i) keep(*todo[i].second, *todo[i].first, made[i]);
}

}  // namespace cb
