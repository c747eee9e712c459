#include "engine/platform/sdl/sdl_platform.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl/sdl_audio_output.hpp"
#include "engine/platform/sdl/sdl_input_feed.hpp"

namespace cb {

namespace {

struct ContextRequest {
  int profile, major, minor;
  const char* label;
};

// OpenGL ES 3.0 is what phones have; desktop drivers that refuse it get 3.3 core, which the
// renderer's shaders also speak.
constexpr ContextRequest kRequests[] = {
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"},
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
};

}  // namespace

SdlPlatform::SdlPlatform() : feed_(std::make_unique<SdlInputFeed>()) {}

std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlPlatformOptions& options,
                                                 std::string* why) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  std::string reason;
  if (!p->open(options, &reason)) {
    logError("window: " + reason);
    if (why) *why = reason;
    return nullptr;
  }
  // A phone may suspend the app before the next poll: the watch sees the event as it is sent.
  SDL_AddEventWatch(&SdlPlatform::watchEvent, p.get());
  return p;
}

int SdlPlatform::watchEvent(void* self, SDL_Event* event) {
  auto* platform = static_cast<SdlPlatform*>(self);
  if (event->type == SDL_APP_WILLENTERBACKGROUND && platform->onWillEnterBackground)
    platform->onWillEnterBackground();
  return 0;
}

namespace {

// A desktop session names its display; without one SDL would probe each windowing system in
// turn, and their client libraries print their own errors before the offscreen fallback. A
// driver chosen through SDL_VIDEODRIVER is left to SDL.
bool noDisplay() {
#if defined(__linux__)
  auto unset = [](const char* name) {
    const char* v = std::getenv(name);
    return !v || !*v;
  };
  return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
#else
  return false;
#endif
}

}  // namespace

bool SdlPlatform::open(const SdlPlatformOptions& o, std::string* why) {
  if (o.offscreen || noDisplay()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Nothing a player hears goes with an offscreen window: the sound card is never probed.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  // Fingers are fingers and the mouse is the mouse: no copies of one as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *why = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) subsystems_ |= SDL_INIT_GAMECONTROLLER;
  else logInfo(std::string("no gamepads: ") + SDL_GetError());
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string refusals;
  std::vector<ContextRequest> requests(std::begin(kRequests), std::end(kRequests));
  if (o.preferDesktopGl) std::reverse(requests.begin(), requests.end());
  for (const auto& r : requests) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws straight into the window where it can, so the window has depth too.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // Each attempt gets its own window: a window's pixel format may be tied to the first context.
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(o.size.x, 1), std::max(o.size.y, 1), flags);
    if (!window_) {
      refusals += std::string(r.label) + ": window: " + SDL_GetError() + "; ";
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      es_ = r.profile == SDL_GL_CONTEXT_PROFILE_ES;
      break;
    }
    refusals += std::string(r.label) + ": " + SDL_GetError() + "; ";
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!context_) {
    *why = "no GL context (" + refusals + "video driver " + driver_ + ")";
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (o.vsync && SDL_GL_SetSwapInterval(1) != 0)
    logInfo(std::string("no vsync: ") + SDL_GetError());
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  // SDL starts with text input on; keys must stay keys until an input field asks for text.
  SDL_StopTextInput();
  textInputActive_ = false;
  fullscreen_ = o.fullscreen;
  refreshSize();
  logInfo("window: " + std::to_string(size_.x) + "x" + std::to_string(size_.y) + " on the " +
          driver_ + " video driver, " + (es_ ? "OpenGL ES" : "desktop OpenGL") + " context");
  return true;
}

SdlPlatform::~SdlPlatform() {
  SDL_DelEventWatch(&SdlPlatform::watchEvent, this);
  for (auto* pad : pads_) SDL_GameControllerClose(pad);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // Only what this backend started: audio may still be running on its own subsystem.
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void SdlPlatform::refreshSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  size_ = {w, h};
}

bool SdlPlatform::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        break;  // handled as it happens, by the event watch
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          refreshSize();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) feed_->releaseAll();
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) setFullscreen(!fullscreen_);
        feed_->handle(e, size_);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          pads_.push_back(pad);
          logInfo(std::string("gamepad: ") +
                  (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(pads_, [&](SDL_GameController* pad) {
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which)
            return false;
          SDL_GameControllerClose(pad);
          Input::get().setGamepadAxis("Horizontal", 0);
          Input::get().setGamepadAxis("Vertical", 0);
          return true;
        });
        break;
      default:
        feed_->handle(e, size_);
        break;
    }
  }
  return !quit_;
}

double SdlPlatform::frameTime() {
  Uint64 now = SDL_GetPerformanceCounter();
  double dt = lastFrame_ ? static_cast<double>(now - lastFrame_) /
                               static_cast<double>(SDL_GetPerformanceFrequency())
                         : 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60);
  lastFrame_ = now;
  return std::clamp(dt, 0.0, 0.25);
}

void SdlPlatform::present() {
  SDL_GL_SwapWindow(window_);
  pace();
}

void SdlPlatform::pace() {
  if (targetFrameRate_ <= 0) {
    nextPresent_ = 0;
    return;
  }
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 period = freq / static_cast<Uint64>(targetFrameRate_);
  Uint64 now = SDL_GetPerformanceCounter();
  // A whole frame late (or the first frame): pace from now rather than rush to catch up.
  if (nextPresent_ == 0 || now >= nextPresent_ + period) {
    nextPresent_ = now + period;
    return;
  }
  if (now < nextPresent_) {
    Uint64 waitMs = (nextPresent_ - now) * 1000 / freq;
    if (waitMs > 1) SDL_Delay(static_cast<Uint32>(waitMs - 1));
    while (SDL_GetPerformanceCounter() < nextPresent_) SDL_Delay(0);
  }
  nextPresent_ += period;
}

bool SdlPlatform::setClipboardText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) return false;
  return Platform::setClipboardText(text);
}

void SdlPlatform::startTextInput() {
  SDL_StartTextInput();
  Platform::startTextInput();
}

void SdlPlatform::stopTextInput() {
  SDL_StopTextInput();
  Platform::stopTextInput();
}

void SdlPlatform::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logWarning(std::string("fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  refreshSize();
}

std::unique_ptr<AudioOutput> SdlPlatform::openAudio(std::string* why) {
  return SdlAudioOutput::open(why);
}

}  // namespace cb
