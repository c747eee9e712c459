#pragma once
// The cross-promotion feed: a panel of icons that promote the studio's other games. At start it
// reads the link feed (one store link per line) and downloads the promoted games' images in
// order; once one image has arrived it shows the icon panel and rotates through games 1, 2 and 3,
// one every 4 seconds, remembering the link shown. Best-effort throughout: nothing is shown
// without images and no error reaches the player (failures go to the debug log only).
//
// The rotation skips a game the link list does not have (the feed may be shorter, or not read
// yet) and keeps the last good link. A panel that finds images again restarts the one rotation
// rather than starting a second one beside it, and a re-check starts no new downloads while the
// last ones are still on their way (a server that stalls would otherwise pile them up).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/raw_image.hpp"

namespace game {

// The JSON form of the feed.
struct Credentials {
  std::string Gameurl1;
  std::string Gameurl2;
  std::string Gameurl3;
};

struct ImagesCredentials {
  std::string GameImagesurl1, GameImagesurl2, GameImagesurl3, GameImagesurl4, GameImagesurl5;
};

struct CrossPromoCredentials {
  std::string FirstGameBundleID, Gameurl1, Gameurl2, FirstGameBundleIDForPortrait, Gameurl3,
      Gameurl4;
};

// The link feed split at every line feed, nothing trimmed: "a\nb\n" gives "a", "b" and "".
std::vector<std::string> splitLinkFeed(std::string_view text);

// Reads `text` as a Credentials object: exact keys, unknown keys ignored, missing ones empty.
// False (and `out` untouched) when the text is not a JSON object or a known key is not a string.
bool readCredentials(std::string_view text, Credentials& out);

class jsonParsing : public cb::Behaviour {
 public:
  std::string ServerUrlForLinks;
  std::vector<std::string> LinksArray;
  std::string Game1UrlWithoutInternet;
  std::string Game2UrlWithoutInternet;
  std::string Game3UrlWithoutInternet;
  std::string Game4UrlWithoutInternet;
  std::string Game5UrlWithoutInternet;
  std::vector<std::string> GameImagesURLs;
  std::vector<cb::Ref<cb::ui::RawImage>> GameImageArray;
  cb::Ref<cb::SceneObject> IconObject;
  std::string GenaricURL;
  int imagesCont = 0;
  bool iconflag = false;

  void start() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

  void showIcons();
  void HideIcons();
  void ShowGame();
  void ChangeGame1() { changeGame(0); }
  void ChangeGame2() { changeGame(1); }
  void ChangeGame3() { changeGame(2); }
  void ChangeGame4() { changeGame(3); }
  void ChangeGame5() { changeGame(4); }
  void EnableDisableImages(int EnableIndex);
  void DownloadImagesHandler();

  cb::Routine ReadDataFromURLForTextFile();
  cb::Routine ReadDataFromURL();
  cb::Routine DownloadImages();

 private:
  static bool online();
  void changeGame(int index);
  int skipped_ = 0;  // steps passed over in a row because the link list lacks them
  cb::RoutineHandle retryRead_, retryImages_;
};

}  // namespace game
