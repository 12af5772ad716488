// The full-screen white the flash blindness fades, and the sound source its ringing plays on:
// the scene's "FlashBang" and "Vexmoor" objects, made on first use when the scene has none.
#pragma once

namespace sf {
class AudioSource;
class CanvasGroup;
class Context;
}  // namespace sf

inline constexpr const char* kFlashOverlayName = "FlashBang";
inline constexpr const char* kFlashAudioName = "Vexmoor";

// The overlay's canvas group (alpha 0 when made) and the source; with `make` false only an
// existing one, else nullptr.
sf::CanvasGroup* FlashOverlay(sf::Context& context, bool make = true);
sf::AudioSource* FlashAudio(sf::Context& context, bool make = true);
