#pragma once
// The platform backend chosen by the app: the headless one (no window, no audio device, a fixed
// frame time) or the SDL one (a window with an OpenGL ES context, audio, real time).

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace cb {

class AudioOutput;

class Platform {
 public:
  virtual ~Platform() = default;
  virtual const char* name() const = 0;
  // Moves pending window, key, touch and text events into Input; false once the user closed the
  // window (or the OS asked the app to quit).
  virtual bool pumpEvents() = 0;
  // Real seconds that this frame stands for: fixed when headless, measured and paced otherwise.
  virtual double frameTime() = 0;
  // After the frame is drawn: shows it (and waits for the target frame rate when windowed).
  virtual void present() {}
  virtual glm::ivec2 screenSize() const = 0;
  virtual void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }
  virtual bool hasWindow() const { return false; }
  // Whether what was drawn is still in the window's buffer after present() (an offscreen
  // surface), so it can be read back any time without a copy kept aside.
  virtual bool frameSurvivesPresent() const { return false; }
  // Where the engine's mixer sends its sound, as the window and the input come from here too: the
  // sound device, or a null output that mixes into nothing when headless. Nullptr (and the reason
  // in `why`) when the device cannot be opened.
  virtual std::unique_ptr<AudioOutput> openAudio(std::string* why = nullptr) = 0;
  // Typed text (and the on-screen keyboard on phones) only while an input field has focus, so
  // that keys stay keys while driving. Headless keeps the state for tests to see.
  virtual void startTextInput() { textInputActive_ = true; }
  virtual void stopTextInput() { textInputActive_ = false; }
  bool textInputActive() const { return textInputActive_; }
  // The system clipboard; headless keeps the text for tests to see. False when it was refused.
  virtual bool setClipboardText(const std::string& text) {
    clipboardText_ = text;
    return true;
  }
  const std::string& clipboardText() const { return clipboardText_; }

 protected:
  int targetFrameRate_ = 60;
  bool textInputActive_ = false;
  std::string clipboardText_;
};

}  // namespace cb
