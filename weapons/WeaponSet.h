// One entry of a player's weapon catalogue. Only what movement reads so far: the loadout
// brings the models, sounds, timings and damage numbers.
#pragma once

#include "core/FireType.h"

struct WeaponSet {
    FireType fireType = FireType::MachineGun;
};
