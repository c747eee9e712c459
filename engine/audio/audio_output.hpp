#pragma once
// Where the mix goes. A device output pulls from the mixer on its own thread; the null output
// (headless runs, or no device on this machine) has none, so the frame loop drives the mixer
// and every voice keeps the same state it would have with a device.

namespace cb {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* name() const = 0;
  // True when a device thread calls AudioMixer::mix; false when the frame loop must advance it.
  virtual bool pullsOnItsOwn() const = 0;
};

class NullAudioOutput : public AudioOutput {
 public:
  const char* name() const override { return "null"; }
  bool pullsOnItsOwn() const override { return false; }
};

}  // namespace cb
