#include "engine/audio/sound_bank.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/core/log.hpp"

namespace cb {

void SoundBank::addRecipe(std::string name, Recipe recipe) { entries_[std::move(name)] = Entry{std::move(recipe), nullptr}; }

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
  if (!e.clip && e.recipe) {
    e.clip = e.recipe();
    if (!e.clip) logError("sound bank: the recipe of '" + it->first + "' made nothing");
    e.recipe = nullptr;
  }
  return e.clip;
}

bool SoundBank::has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

bool SoundBank::isMade(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.clip;
}

std::vector<std::string> SoundBank::names() const {
  std::vector<std::string> out;
  for (auto& [name, e] : entries_) out.push_back(name);
  return out;
}

void SoundBank::makeAll() {
  std::vector<std::pair<const std::string*, Entry*>> todo;
  for (auto& [name, e] : entries_)
    if (!e.clip && e.recipe) todo.emplace_back(&name, &e);
  std::vector<AudioClipPtr> made(todo.size());
  std::atomic<std::size_t> nextJob{0};
  auto work = [&] {
    for (std::size_t i; (i = nextJob.fetch_add(1)) < todo.size();) made[i] = todo[i].second->recipe();
  };
  const std::size_t threads = std::min<std::size_t>(todo.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  for (std::size_t i = 0; i < todo.size(); ++i) {
    Entry& e = *todo[i].second;
    e.clip = std::move(made[i]);
    e.recipe = nullptr;
    if (!e.clip) logError("sound bank: the recipe of '" + *todo[i].first + "' made nothing");
  }
}

}  // namespace cb
