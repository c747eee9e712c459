#pragma once
// The settings panel's two volumes ("soundValue", "musicValue"). The main menu's OnsettingChange
// (the sliders' change events) calls applyVolumeSliders with the two slider values, and its
// settingSaveBtnAction calls saveVolumeSliders and then closes the panel; both save the values
// and make them heard at once.

namespace game {

// The saved volumes, 1.0 until first saved; the menu loads them into GameManager and the sliders.
float storedSoundVolume();
float storedMusicVolume();

// Stores "soundValue" and "musicValue", sets GameManager's two volumes and the music source's
// volume to the music slider's value. Effects pick up the sound volume at their next play.
void applyVolumeSliders(float soundSlider, float musicSlider);

// The save button: the click (at the volume before the change), then applyVolumeSliders.
void saveVolumeSliders(float soundSlider, float musicSlider);

}  // namespace game
