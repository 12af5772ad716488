// The pictures of the game's window skin, drawn by the asset generator: panels, boxes, button
// states, text field, scroll view, slider, and the close icon with its hover form.
#pragma once

#include <filesystem>

namespace assetgen {

// Writes gui_*.png into `picturesFolder`; counts the files written and failed.
void WriteGuiSkinPictures(const std::filesystem::path& picturesFolder, int& written, int& failed);

}  // namespace assetgen
