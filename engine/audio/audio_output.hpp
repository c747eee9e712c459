#pragma once
// Where the mix goes, handed to the audio system by the platform. A device output pulls from the
// mixer on its own thread; the null output (headless runs, or no device on this machine) has
// none, so the frame loop drives the mixer and every voice keeps the same state it would have
// with a device.

namespace cb {

class AudioMixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* name() const = 0;
  // True when a device thread calls AudioMixer::mix; false when the frame loop must advance it.
  virtual bool pullsOnItsOwn() const = 0;
  // From now on the output pulls its sound from `mixer`, which outlives the output.
  virtual void start(AudioMixer& mixer) = 0;
};

class NullAudioOutput : public AudioOutput {
 public:
  const char* name() const override { return "null"; }
  bool pullsOnItsOwn() const override { return false; }
  void start(AudioMixer&) override {}
};

}  // namespace cb
