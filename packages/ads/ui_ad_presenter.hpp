#pragma once
// Draws the network's house ads with the engine's UI: one canvas in front of every other
// (sortingOrder kSortingOrder) that survives scene loads, holding a view per visible banner and,
// while one is on screen, the full-screen ad: a backdrop that takes every touch, a panel with the
// headline and text, the countdown, and the close or skip button, which call the network.
//
// Views are built when an ad appears and removed when it goes, so a hidden banner costs nothing.
// Every view is opaque. A banner sits at its own position when the screen leaves it room there,
// otherwise at the nearest spot clear of what the scene keeps free (AdKeepOut) and of the banners
// placed before it, and is left off while no such spot exists.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/ui/rect.hpp"
#include "packages/ads/ad_presenter.hpp"
#include "packages/ads/ad_types.hpp"

namespace cb {

class BannerView;
class Engine;
class SceneObject;
struct FullScreenState;

namespace ui {
class Text;
}

class UiAdPresenter : public AdPresenter {
 public:
  static constexpr int kSortingOrder = 1000;

  explicit UiAdPresenter(Engine& engine) : engine_(engine) {}

  void present(AdNetwork& network) override;

  // The canvas object ("AdViews"); null before the first ad or after its engine let it go.
  SceneObject* root() const { return root_.get(); }

 private:
  struct BannerSlot {
    std::weak_ptr<const BannerView> banner;
    Ref<SceneObject> view;
    // The last placement and what it was made for: it is redone only when those change.
    std::vector<ui::Rect> keepOut;
    glm::vec2 screen{0};
    std::optional<ui::Rect> placed;
    bool placedOnce = false;
  };

  SceneObject& ensureRoot();
  void presentBanners(AdNetwork& network);
  void placeBanners();
  void presentFullScreen(AdNetwork& network);
  SceneObject& buildBanner(const BannerView& banner, const HouseAd& ad);
  void buildFullScreen(AdNetwork& network, const FullScreenState& state);
  void remove(Ref<SceneObject>& view);

  Engine& engine_;
  Ref<SceneObject> root_;
  std::vector<BannerSlot> banners_;
  Ref<SceneObject> fullScreen_;
  std::uint64_t fullScreenShow_ = 0;
  Ref<SceneObject> closeButton_;
  Ref<SceneObject> skipButton_;
  Ref<ui::Text> countdown_;
  int shownCount_ = -1;  // the whole seconds the countdown shows
};

}  // namespace cb
