// Fire types and aim types of the weapon catalogue, shared by the weapon code and the weapon
// data reader; the numbers travel in the weapon data files.
#pragma once

enum class FireType : int {
    MachineGun = 0,
    Pistol = 1,
    Shotgun = 2,
    SniperRifle = 3,
    Knife = 4,
    GRENADE_LAUNCHER = 5,
    MachinePistol = 6,
    SniperRifleAuto = 7,
    Dual = 8,
    m246 = 9,
    C4 = 10,
    FlashBang = 11,
};

enum class AimType : int { None = 0, CameraOnly = 1, CameraAndIronsights = 2 };
