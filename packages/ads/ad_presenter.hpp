#pragma once
// What draws the network's ads and takes the player's taps on them. The network calls present()
// once a frame, in real time (so also during a pause), after its state moved on; a presenter
// shows the visible banners and the full-screen ad and calls the network's tapClose / tapSkip
// when their buttons are pressed.

namespace cb {

class AdNetwork;

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  virtual void present(AdNetwork& network) = 0;
};

}  // namespace cb
