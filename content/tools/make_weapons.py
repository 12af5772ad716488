#!/usr/bin/env python3
"""Writes the two weapon tables (content/weapons/TeamA.json and TeamB.json).

The list positions are fixed by the buy menu: primary 0 and 1 mean "no primary weapon",
2, 3, 4, 11, 15 are sold as light weapons, 5 to 8 as rifles, 9 and 10 as shotguns, 12 and 13
as sniper rifles, 14 is never sold; five pistols; the knife; grenade at 1; flashbang at 2; the
bomb. Names are the kill-feed tags. Numbers assume 100 hit points.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "weapons")

# name: (fireType, cost, fireRate, magazine, reserve, reload, head, torso, limbs,
#        aimType, aimFOV, deploy, highestSpread)
W = {
    "MAC10": ("MachinePistol", 1050, 0.075, 30, 100, 2.6, 64, 27, 20, "CameraAndIronsights", 55, 0.8, 2.6),
    "MP5": ("MachinePistol", 1500, 0.08, 30, 120, 2.6, 72, 27, 20, "CameraAndIronsights", 55, 0.8, 2.2),
    "P90": ("MachineGun", 2350, 0.07, 50, 100, 3.3, 72, 26, 19, "CameraAndIronsights", 55, 0.9, 2.4),
    "FAMAS": ("MachineGun", 2250, 0.09, 25, 90, 3.0, 84, 30, 22, "CameraAndIronsights", 50, 1.0, 2.0),
    "M4A1": ("MachineGun", 3100, 0.09, 25, 75, 3.0, 92, 33, 25, "CameraAndIronsights", 50, 1.0, 1.8),
    "M4A4": ("MachineGun", 3100, 0.09, 30, 90, 3.0, 92, 33, 25, "CameraAndIronsights", 50, 1.0, 1.9),
    "AUG": ("MachineGun", 3300, 0.09, 30, 90, 3.5, 96, 32, 24, "CameraAndIronsights", 40, 1.0, 1.7),
    "SG552": ("MachineGun", 3000, 0.09, 30, 90, 2.8, 100, 33, 25, "CameraAndIronsights", 40, 1.0, 1.8),
    "AK47": ("MachineGun", 2700, 0.1, 30, 90, 2.5, 110, 36, 27, "CameraAndIronsights", 50, 1.0, 2.1),
    "M3": ("Shotgun", 1700, 0.88, 8, 32, 0.5, 240, 120, 90, "None", 0, 1.0, 2.0),
    "XM1014": ("Shotgun", 3000, 0.25, 7, 32, 0.5, 200, 100, 75, "None", 0, 1.0, 2.2),
    "M249": ("m246", 5200, 0.08, 100, 200, 5.7, 100, 32, 24, "None", 0, 1.2, 2.8),
    "SG550": ("SniperRifleAuto", 4200, 0.25, 30, 90, 3.8, 180, 70, 52, "CameraOnly", 30, 1.2, 2.5),
    "AWP": ("SniperRifle", 4750, 1.45, 10, 30, 3.7, 400, 115, 85, "CameraOnly", 20, 1.25, 3.0),
    "USP": ("Pistol", 500, 0.15, 12, 24, 2.2, 90, 34, 25, "None", 0, 0.6, 1.2),
    "P228": ("Pistol", 600, 0.15, 13, 52, 2.2, 90, 32, 24, "None", 0, 0.6, 1.3),
    "FIVESEVEN": ("Pistol", 750, 0.15, 20, 100, 2.2, 100, 30, 22, "None", 0, 0.6, 1.2),
    "DEAGLE": ("Pistol", 700, 0.225, 7, 35, 2.2, 180, 60, 45, "None", 0, 0.7, 1.8),
    "TEC9": ("Pistol", 500, 0.12, 18, 90, 2.6, 95, 30, 22, "None", 0, 0.6, 1.6),
    "KNIFE": ("Knife", 0, 0.4, 1, 0, 1.0, 65, 40, 30, "None", 0, 0.5, 0.0),
    "GRENADE": ("GRENADE_LAUNCHER", 300, 1.0, 1, 0, 1.0, 0, 0, 0, "None", 0, 0.6, 0.0),
    "FLASHBANG": ("FlashBang", 200, 1.0, 1, 0, 1.0, 0, 0, 0, "None", 0, 0.6, 0.0),
    "C4": ("C4", 0, 1.0, 1, 0, 1.0, 0, 0, 0, "None", 0, 0.8, 0.0),
}

SCOPES = {"AWP": "pictures/scope_sniper.png", "SG550": "pictures/scope_sniper.png"}
# Each weapon's own shot; reloads share the three magazine sounds.
SHOT = {"KNIFE": "sounds/knife_slash.wav", "GRENADE": "sounds/throw.wav",
        "FLASHBANG": "sounds/throw.wav", "C4": "sounds/bomb_plant.wav"}


def entry(name):
    (fire, cost, rate, mag, reserve, reload, head, torso, limbs, aim, fov, deploy,
     spread) = W[name]
    e = {"name": name, "fireType": fire, "weaponCost": cost, "timeToDeploy": deploy,
         "reloadTime": reload, "fireRate": rate,
         "clipOutTime": round(reload * 0.25, 3), "clipInTime": round(reload * 0.4, 3),
         "clipPullTime": round(reload * 0.2, 3),
         "bulletsPerClip": mag, "reserveBullets": reserve,
         "headDamage": head, "torsoDamage": torso, "limbsDamage": limbs,
         "fireSound": SHOT.get(name, "sounds/shot_%s.wav" % name.lower()),
         "takeInSound": "sounds/deploy.wav", "aimType": aim,
         "gunPreview": "pictures/weapon_%s.png" % name.lower(),
         "highestBulletSpread": spread}
    if mag > 1:
        e.update({"clipOut": "sounds/clip_out.wav", "clipIn": "sounds/clip_in.wav",
                  "clipPull": "sounds/clip_pull.wav"})
    if aim != "None":
        e["aimFOV"] = fov
    if name in SCOPES:
        e["scopeTexture"] = SCOPES[name]
    return e


def placeholder(name):
    """An entry that stands for owning nothing in its slot; never sold, never in hand."""
    return {"name": name, "fireType": "Knife", "weaponCost": 0, "bulletsPerClip": 0,
            "reserveBullets": 0, "headDamage": 0, "torsoDamage": 0, "limbsDamage": 0,
            "showThis": False}


def starter(e):
    """The pistol every player owns from the start costs nothing."""
    e = dict(e)
    e["weaponCost"] = 0
    return e


def hidden(e):
    e = dict(e)
    e["showThis"] = False
    return e


def table(team, primary, pistols):
    assert len(primary) == 13 + 1 and len(pistols) == 5
    prim = [placeholder("NOPRIMARY"), placeholder("NOPRIMARY2")]
    prim += [entry(n) for n in primary[:12]]
    prim.append(hidden(entry(primary[13])))  # position 14: never sold
    prim.append(entry(primary[12]))          # position 15: light weapon
    return {
        "format": "sitefall-weapons", "version": 1, "team": team,
        "primaryWeapons": prim,
        "secondaryWeapons": [starter(entry(pistols[0]))] + [entry(n) for n in pistols[1:]],
        "specialWeapons": [entry("KNIFE")],
        "Grenade": [placeholder("NOGRENADE"), entry("GRENADE")],
        "Flash": [placeholder("NOFLASH"), placeholder("NOFLASH2"), entry("FLASHBANG")],
        "C4": [entry("C4")],
    }


TEAMS = {
    # positions 2..13, then 15, then the unsold 14
    "TeamA": table(1, ["MAC10", "MP5", "P90", "M4A1", "AUG", "M4A4", "SG552", "M3", "XM1014",
                       "M249", "SG550", "AWP", "FAMAS", "AK47"],
                   ["USP", "P228", "FIVESEVEN", "DEAGLE", "TEC9"]),
    "TeamB": table(2, ["MAC10", "MP5", "P90", "AK47", "SG552", "M4A4", "AUG", "M3", "XM1014",
                       "M249", "SG550", "AWP", "FAMAS", "M4A1"],
                   ["TEC9", "P228", "FIVESEVEN", "DEAGLE", "USP"]),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, t in TEAMS.items():
        path = os.path.join(OUT, name + ".json")
        with open(path, "w") as f:
            json.dump(t, f, indent=1)
            f.write("\n")
        print(path)


if __name__ == "__main__":
    main()
