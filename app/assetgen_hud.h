// The HUD and window pictures the asset generator paints besides its icons: the plain white and
// fade pictures, the flashbang white-out, the damage-direction marker, the round banners, the
// progress-bar fill and frame, the round and bomb button backgrounds, the weapon-slot
// backgrounds, the inspect and clock icons, the loading spinner, and the bullet-hole and
// muzzle-flash pictures of the effects. RGBA, rows from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct HudPicture {
    std::string name;  // the file name under pictures/, without ".png"
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

std::vector<HudPicture> MakeHudPictures();

}  // namespace assetgen
