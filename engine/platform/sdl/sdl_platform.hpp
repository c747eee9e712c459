#pragma once
// The real backend: an SDL window with an OpenGL ES 3.0 context (desktop OpenGL 3.3 core when
// ES is refused), events into cb::Input, and frames paced to the target frame rate. With SDL's
// offscreen video driver (EGL, no display needed) the same code draws frames for screenshots.
// One at a time per process.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "citybus_version.hpp"
#include "engine/platform/platform.hpp"

// SDL stays out of the header so that the app naming this class does not name SDL.
struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace cb {

class SdlInputFeed;

struct SdlPlatformOptions {
  std::string title = "City Bus " + std::string(kGameVersion);
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;  // F11 toggles it while running
  // SDL's offscreen video driver: no window on screen, frames still drawn (also chosen by the
  // environment, SDL_VIDEODRIVER=offscreen).
  bool offscreen = false;
  bool vsync = true;
  // Ask for desktop OpenGL 3.3 core before OpenGL ES (drivers whose ES is broken; tests of the
  // fallback).
  bool preferDesktopGl = false;
};

class SdlPlatform : public Platform {
 public:
  // Null (and the reason in `why`, also logged) when SDL, the window or the context fail.
  static std::unique_ptr<SdlPlatform> create(const SdlPlatformOptions& options = {},
                                             std::string* why = nullptr);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  const char* name() const override { return "sdl"; }
  // Runs when the system is about to put the app in the background (a phone's home button), on
  // the thread that sends the event: the game saves what it saves on quit.
  std::function<void()> onWillEnterBackground;
  bool pumpEvents() override;
  // Real seconds since the previous call (at most a quarter second, after a stall).
  double frameTime() override;
  // Shows the frame, then waits out the rest of the frame's time; a target of 0 or less does
  // not wait.
  void present() override;
  glm::ivec2 screenSize() const override { return size_; }
  bool hasWindow() const override { return true; }
  // The offscreen driver draws into an EGL pbuffer, which swapping leaves as it is.
  bool frameSurvivesPresent() const override { return driver_ == "offscreen"; }
  // SDL's audio device (SDL_AUDIODRIVER picks the driver; "dummy" pulls with no hardware).
  std::unique_ptr<AudioOutput> openAudio(std::string* why = nullptr) override;
  void startTextInput() override;
  bool setClipboardText(const std::string& text) override;
  void stopTextInput() override;

  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  const std::string& videoDriver() const { return driver_; }
  bool contextIsEs() const { return es_; }
  SDL_Window* window() const { return window_; }

 private:
  static int watchEvent(void* self, SDL_Event* event);
  SdlPlatform();
  bool open(const SdlPlatformOptions& options, std::string* why);
  void refreshSize();
  void pace();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::uint32_t subsystems_ = 0;
  std::string driver_;
  bool es_ = true;
  bool fullscreen_ = false;
  bool quit_ = false;
  glm::ivec2 size_{0};
  std::unique_ptr<SdlInputFeed> feed_;
  std::vector<_SDL_GameController*> pads_;
  std::uint64_t lastFrame_ = 0;
  std::uint64_t nextPresent_ = 0;
};

}  // namespace cb
