#pragma once
// No window and no audio device: every frame stands for the same fixed time, so runs are
// reproducible. The screen size is a phone in landscape unless told otherwise.

#include "engine/audio/audio_output.hpp"
#include "engine/platform/platform.hpp"

namespace cb {

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(double frameTime = 1.0 / 60, glm::ivec2 screen = {1280, 720})
      : frameTime_(frameTime), screen_(screen) {}
  const char* name() const override { return "headless"; }
  bool pumpEvents() override { return true; }
  double frameTime() override { return frameTime_; }
  glm::ivec2 screenSize() const override { return screen_; }
  std::unique_ptr<AudioOutput> openAudio(std::string* = nullptr) override {
    return std::make_unique<NullAudioOutput>();
  }
  void setScreenSize(glm::ivec2 size) { screen_ = size; }

 private:
  double frameTime_;
  glm::ivec2 screen_;
};

}  // namespace cb
