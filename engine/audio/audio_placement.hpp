#pragma once
// The hook for placing sources in space. Game audio here is 2D, so by default nothing is placed;
// a listener-based placement (distance fall-off, pan by bearing) is one function set on the
// audio system, applied to every source once a frame.

#include <functional>

namespace cb {

class AudioSource;

struct Placement {
  float gain = 1;  // multiplies the source's volume
  float pan = 0;   // added to the source's pan
};

using AudioPlacement = std::function<Placement(const AudioSource&)>;

}  // namespace cb
