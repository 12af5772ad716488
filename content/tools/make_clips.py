#!/usr/bin/env python3
"""Writes the animation clips (content/clips/) in the game's JSON clip format.

view/<WEAPON>/<clip>.json  first-person clips of every weapon the tables sell, shaped by its
                           family and timed by its table entry: idle, fire, fire2 (aimed shot;
                           the wind-up of a throw; the knife's stab), reload, reload_empty,
                           deploy, look (the inspect); shotguns load shell by shell: reload
                           (start), reload2 (one shell, loops), reload3 (end).
soldier/<clip>.json        the third-person soldier: the upper-body sets per weapon family
                           (<set>_idle, <set>_fire, <set>_reload), the standing and crouched
                           locomotion, the general reload, the jump pose, the death falls, the
                           head-shot fall, the crouched death, hit shakes, the T pose and the
                           kneel over the bomb.

View-model bones (see WeaponModels.h): "Rig" (the whole view model), "Weapon", "Magazine" and
"LeftHand"/"RightHand", each resting at zero, so positions are offsets. Soldier bones rest
unrotated with the hips 0.95 above the feet. Run it again after changing it; the output is
deterministic.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..")
OUT = os.path.join(CONTENT, "clips")
HIPS = 0.95


def r(x):
    return round(x, 4)


def track(bone, position=None, rotation=None):
    t = {"bone": bone}
    if position:
        t["position"] = [[r(k[0])] + [r(v) for v in k[1]] for k in position]
    if rotation:
        t["rotation"] = [[r(k[0])] + [r(v) for v in k[1]] for k in rotation]
    return t


def clip(name, length, tracks, wrap="once"):
    return {"name": name, "length": r(length), "wrap": wrap, "tracks": tracks}


def hold(bone, euler, length):
    return track(bone, rotation=[(0, euler), (length, euler)])


# ---------------------------------------------------------------------------- view models

def family(w):
    name, fire = w["name"], w["fireType"]
    if name == "DEAGLE":
        return "heavy_pistol"
    if name in ("AUG", "SG552"):
        return "scoped_rifle"
    return {
        "Pistol": "pistol", "MachinePistol": "smg", "MachineGun": "rifle", "Shotgun": "shotgun",
        "SniperRifle": "sniper", "SniperRifleAuto": "sniper", "m246": "machine_gun",
        "Knife": "knife", "GRENADE_LAUNCHER": "grenade", "FlashBang": "grenade", "C4": "bomb",
        "Dual": "dual",
    }[fire]


def kick(f):
    # (back, up, pitch) of one shot
    return {"pistol": (0.03, 0.01, -8), "heavy_pistol": (0.05, 0.02, -14), "smg": (0.02, 0.005, -2),
            "rifle": (0.03, 0.006, -3), "scoped_rifle": (0.03, 0.006, -3),
            "machine_gun": (0.025, 0.005, -2), "shotgun": (0.07, 0.02, -9),
            "sniper": (0.08, 0.02, -10), "dual": (0.03, 0.01, -8)}.get(f, (0.02, 0, -2))


def view_idle(f):
    sway = 0.004
    return clip("idle", 2.0, [
        track("Rig", position=[(0, (0, 0, 0)), (1.0, (0, -sway, 0)), (2.0, (0, 0, 0))],
              rotation=[(0, (0, 0, 0)), (1.0, (0.6, 0.3, 0)), (2.0, (0, 0, 0))])], "loop")


def view_fire(f, w, name="fire", scale=1.0):
    back, up, pitch = kick(f)
    back, up, pitch = back * scale, up * scale, pitch * scale
    length = max(0.06, w.get("fireRate", 0.1))
    if f == "knife":
        # A slash from right to left (fire) or a stab forward (fire2).
        if name == "fire":
            return clip(name, length, [track("Rig", position=[(0, (0, 0, 0)), (length * 0.4, (-0.12, 0.02, 0.08)), (length, (0, 0, 0))],
                                             rotation=[(0, (0, 0, 0)), (length * 0.4, (10, -50, -30)), (length, (0, 0, 0))])])
        length = length * 2.5
        return clip(name, length, [track("Rig", position=[(0, (0, 0, 0)), (length * 0.3, (0, 0.03, -0.06)), (length * 0.5, (0, 0, 0.16)), (length, (0, 0, 0))],
                                         rotation=[(0, (0, 0, 0)), (length * 0.3, (-20, 0, 0)), (length * 0.5, (15, 0, 0)), (length, (0, 0, 0))])])
    if f == "grenade":
        top, rot = (0, 0.12, -0.1), (-40, 0, 0)
        if name == "fire2":
            # The wind-up: the pin is pulled and the arm goes back, held until the throw.
            length = 0.25
            return clip(name, length, [track("Rig", position=[(0, (0, 0, 0)), (length, top)],
                                             rotation=[(0, (0, 0, 0)), (length, rot)])])
        # The throw: from the wind-up over the top and down out of view.
        return clip(name, length, [
            track("Rig", position=[(0, (0, 0, 0)), (length * 0.4, top), (length * 0.6, (0, 0.02, 0.2)), (length, (0, -0.3, 0))],
                  rotation=[(0, (0, 0, 0)), (length * 0.4, rot), (length * 0.6, (20, 0, 0)), (length, (30, 0, 0))])])
    if f == "bomb":
        # Typing the code: the right hand taps, the bomb lowers.
        length = 3.1
        taps = [(0, (0, 0, 0))]
        t = 0.2
        while t < length - 0.2:
            taps += [(t, (0, 0.02, 0)), (t + 0.1, (0, -0.01, 0))]
            t += 0.3
        taps.append((length, (0, 0, 0)))
        return clip(name, length, [track("RightHand", position=taps),
                                   track("Rig", position=[(0, (0, 0, 0)), (length, (0, -0.08, 0.05))],
                                         rotation=[(0, (0, 0, 0)), (length, (20, 0, 0))])])
    tracks = [track("Rig", position=[(0, (0, 0, 0)), (min(0.03, length * 0.3), (0, up, -back)), (length, (0, 0, 0))],
                    rotation=[(0, (0, 0, 0)), (min(0.03, length * 0.3), (pitch, 0, 0)), (length, (0, 0, 0))])]
    if f in ("sniper", "shotgun") and length > 0.5:
        # The bolt or the pump cycles after the shot.
        hand = "RightHand" if f == "sniper" else "LeftHand"
        pull = (0.02, -0.01, -0.1) if f == "sniper" else (0, 0, -0.1)
        tracks.append(track(hand, position=[(0, (0, 0, 0)), (length * 0.4, (0, 0, 0)), (length * 0.6, pull), (length * 0.85, (0, 0, 0)), (length, (0, 0, 0))]))
    return clip(name, length, tracks)


def view_reload(f, w, empty):
    length = w.get("reloadTime", 2.0)
    out = min(w.get("clipOutTime", length * 0.25), length * 0.45)
    inn = min(out + w.get("clipInTime", length * 0.4), length * 0.8)
    pull = min(inn + w.get("clipPullTime", length * 0.2), length * 0.95)
    drop = (0, -0.25, 0) if f != "smg" else (0, -0.22, -0.02)
    tracks = [
        track("Rig", rotation=[(0, (0, 0, 0)), (out * 0.6, (10, 0, 25)), (pull, (10, 0, 25)), (length, (0, 0, 0))]),
        track("Magazine", position=[(0, (0, 0, 0)), (out * 0.7, (0, 0, 0)), (out, drop), (inn * 0.8, drop), (inn, (0, 0, 0)), (length, (0, 0, 0))]),
    ]
    if f != "pistol" and f != "heavy_pistol":
        tracks.append(track("LeftHand", position=[(0, (0, 0, 0)), (out * 0.7, (0, -0.06, -0.1)), (out, (0, -0.2, -0.12)), (inn * 0.8, (0, -0.2, -0.12)), (inn, (0, -0.06, -0.1)), (pull * 0.9, (0, 0, 0)), (length, (0, 0, 0))]))
    if empty:
        # The bolt (or slide) is worked after the new magazine goes in.
        tracks.append(track("RightHand", position=[(0, (0, 0, 0)), (inn, (0, 0, 0)), ((inn + pull) / 2, (0.03, 0.04, -0.08)), (pull, (0, 0, 0)), (length, (0, 0, 0))]))
    return clip("reload_empty" if empty else "reload", length, tracks)


def view_shells(w):
    per = w.get("reloadTime", 0.5)
    start = clip("reload", 0.35, [track("Rig", rotation=[(0, (0, 0, 0)), (0.35, (5, 0, -25))])])
    shell = clip("reload2", per, [
        track("Rig", rotation=[(0, (5, 0, -25)), (per, (5, 0, -25))]),
        track("LeftHand", position=[(0, (0, 0, 0)), (per * 0.35, (0.02, -0.12, -0.1)), (per * 0.7, (0, -0.02, -0.05)), (per, (0, 0, 0))])], "loop")
    end = clip("reload3", 0.45, [
        track("Rig", rotation=[(0, (5, 0, -25)), (0.45, (0, 0, 0))]),
        track("LeftHand", position=[(0, (0, 0, 0)), (0.2, (0, 0, -0.1)), (0.45, (0, 0, 0))])])
    return [start, shell, end]


def view_deploy(w):
    length = w.get("timeToDeploy", 1.0)
    return clip("deploy", length, [
        track("Rig", position=[(0, (0, -0.3, -0.05)), (length * 0.7, (0, 0.01, 0)), (length, (0, 0, 0))],
              rotation=[(0, (40, 0, 10)), (length * 0.7, (-2, 0, 0)), (length, (0, 0, 0))])])


def view_inspect(f):
    length = 3.0
    return clip("look", length, [
        track("Rig", position=[(0, (0, 0, 0)), (0.5, (-0.06, 0.04, 0)), (2.5, (-0.06, 0.04, 0)), (length, (0, 0, 0))],
              rotation=[(0, (0, 0, 0)), (0.6, (-10, -35, 40)), (1.5, (-10, -35, 40)), (2.0, (5, 20, -25)), (2.5, (5, 20, -25)), (length, (0, 0, 0))])])


def view_clips(w):
    f = family(w)
    out = [view_idle(f), view_fire(f, w), view_deploy(w), view_inspect(f)]
    if f in ("knife", "grenade"):
        out.append(view_fire(f, w, "fire2"))
    elif f == "bomb":
        pass
    else:
        out.append(view_fire(f, w, "fire2", 0.5))  # aimed down the sights: a smaller kick
        if f == "shotgun":
            out += view_shells(w)
        else:
            out += [view_reload(f, w, False), view_reload(f, w, True)]
    return out


# ---------------------------------------------------------------------------- the soldier

# Upper-body poses per set: (RightArm, RightForeArm, LeftArm, LeftForeArm) Euler angles.
POSES = {
    "normal": ((-75, 0, 0), (-15, 0, 0), (-80, 25, 0), (-20, 0, 0)),
    "ShotGun": ((-72, 0, 0), (-15, 0, 0), (-75, 22, 0), (-15, 0, 0)),
    "pistol": ((-85, -8, 0), (0, 0, 0), (-82, 18, 0), (-10, 0, 0)),
    "knife": ((-40, 0, 0), (-60, 0, 0), (-15, 0, -10), (-20, 0, 0)),
    "bomb": ((-50, 0, 0), (-70, 0, 0), (-20, 0, -10), (-20, 0, 0)),
    "elite": ((-85, -12, 0), (0, 0, 0), (-85, 12, 0), (0, 0, 0)),
    "m246": ((-62, 0, 0), (-30, 0, 0), (-70, 30, 0), (-30, 0, 0)),
    "C4": ((-45, 0, 0), (-40, 0, 0), (-45, 0, 0), (-40, 0, 0)),
}
ARMS = ("RightArm", "RightForeArm", "LeftArm", "LeftForeArm")
RELOAD_LENGTH = {"normal": 2.5, "ShotGun": 0.5, "pistol": 2.2, "knife": 1.0, "bomb": 1.0,
                 "elite": 3.0, "m246": 5.7, "C4": 1.0}


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def pose_tracks(pose, length, extra=None):
    return [hold(bone, angle, length) if not extra or bone not in extra else extra[bone]
            for bone, angle in zip(ARMS, pose)]


def soldier_sets():
    out = []
    for name, pose in POSES.items():
        out.append(clip(name + "_idle", 2.0, pose_tracks(pose, 2.0) + [
            track("Spine2", rotation=[(0, (0, 0, 0)), (1.0, (1.5, 0, 0)), (2.0, (0, 0, 0))])], "loop"))
        ra = pose[0]
        if name == "knife":
            fire = clip(name + "_fire", 0.4, pose_tracks(pose, 0.4, {"RightArm": track("RightArm", rotation=[(0, ra), (0.15, add(ra, (-40, -40, 0))), (0.4, ra)])}))
        elif name == "bomb":
            fire = clip(name + "_fire", 1.0, pose_tracks(pose, 1.0, {"RightArm": track("RightArm", rotation=[(0, ra), (0.4, (-160, 0, 0)), (0.6, (-60, 0, 0)), (1.0, ra)])}))
        elif name == "C4":
            taps = [(0, ra)]
            t = 0.2
            while t < 2.9:
                taps += [(t, add(ra, (-8, 0, 0))), (t + 0.1, ra)]
                t += 0.3
            taps.append((3.1, ra))
            fire = clip(name + "_fire", 3.1, pose_tracks(pose, 3.1, {"RightArm": track("RightArm", rotation=taps)}))
        else:
            k = 10 if name in ("ShotGun", "pistol", "elite") else 5
            length = 0.5 if name == "ShotGun" else 0.15
            recoil = track("RightArm", rotation=[(0, ra), (0.04, add(ra, (-k, 0, 0))), (length, ra)])
            fire = clip(name + "_fire", length, pose_tracks(pose, length, {"RightArm": recoil}) + [
                track("Spine2", rotation=[(0, (0, 0, 0)), (0.04, (-k * 0.5, 0, 0)), (length, (0, 0, 0))])])
        out.append(fire)
        length = RELOAD_LENGTH[name]
        la = pose[2]
        low = (-20, 10, 0)
        out.append(clip(name + "_reload", length, pose_tracks(pose, length, {"LeftArm": track("LeftArm", rotation=[(0, la), (length * 0.3, low), (length * 0.6, low), (length * 0.85, la), (length, la)])})))
    # The general reload (rifles), like the rifle set's.
    pose = POSES["normal"]
    out.append(clip("reload", 2.5, pose_tracks(pose, 2.5, {"LeftArm": track("LeftArm", rotation=[(0, pose[2]), (0.75, (-20, 10, 0)), (1.5, (-20, 10, 0)), (2.1, pose[2]), (2.5, pose[2])])})))
    return out


def legs(length, swing, knee, bob, hips=HIPS, side=0.0):
    """A stride cycle: thighs swing against each other, knees bend on the way forward."""
    h = length / 2
    q = length / 4
    t = [
        track("LeftUpLeg", rotation=[(0, (-swing, 0, side)), (h, (swing, 0, -side)), (length, (-swing, 0, side))]),
        track("RightUpLeg", rotation=[(0, (swing, 0, -side)), (h, (-swing, 0, side)), (length, (swing, 0, -side))]),
        track("LeftLeg", rotation=[(0, (5, 0, 0)), (q, (knee, 0, 0)), (h, (5, 0, 0)), (length, (5, 0, 0))]),
        track("RightLeg", rotation=[(0, (5, 0, 0)), (h, (5, 0, 0)), (h + q, (knee, 0, 0)), (length, (5, 0, 0))]),
        track("Hips", position=[(0, (0, hips, 0)), (q, (0, hips + bob, 0)), (h, (0, hips, 0)), (h + q, (0, hips + bob, 0)), (length, (0, hips, 0))]),
    ]
    return t


CROUCH_HIPS = 0.6


def crouch_legs(length, extra_swing=0.0):
    h = length / 2
    return [
        track("Hips", position=[(0, (0, CROUCH_HIPS, 0)), (h, (0, CROUCH_HIPS + 0.01, 0)), (length, (0, CROUCH_HIPS, 0))]),
        track("LeftUpLeg", rotation=[(0, (-70 - extra_swing, 0, 0)), (h, (-70 + extra_swing, 0, 0)), (length, (-70 - extra_swing, 0, 0))]),
        track("RightUpLeg", rotation=[(0, (-40 + extra_swing, 0, 0)), (h, (-40 - extra_swing, 0, 0)), (length, (-40 + extra_swing, 0, 0))]),
        track("LeftLeg", rotation=[(0, (100, 0, 0)), (length, (100, 0, 0))]),
        track("RightLeg", rotation=[(0, (90, 0, 0)), (length, (90, 0, 0))]),
        track("Spine1", rotation=[(0, (15, 0, 0)), (length, (15, 0, 0))]),
    ]


def fall(name, length, hips_to, hips_rot, arms, wrap="once", start_hips=HIPS, extra=()):
    tracks = [track("Hips", position=[(0, (0, start_hips, 0)), (length * 0.6, (0, (start_hips + hips_to[1]) / 2, hips_to[2] / 2)), (length, hips_to)],
                    rotation=[(0, (0, 0, 0)), (length, hips_rot)])]
    for bone, angle in arms:
        tracks.append(track(bone, rotation=[(0, (0, 0, 0)), (length, angle)]))
    tracks += list(extra)
    return clip(name, length, tracks, wrap)


def soldier_body():
    out = [
        clip("standing_idle", 2.0, [track("Hips", position=[(0, (0, HIPS, 0)), (2.0, (0, HIPS, 0))]),
                                    track("Spine1", rotation=[(0, (0, 0, 0)), (1.0, (2, 0, 0)), (2.0, (0, 0, 0))])], "loop"),
        clip("standing_walk_front", 1.0, legs(1.0, 25, 35, 0.03), "loop"),
        clip("standing_walk_front_left", 1.0, legs(1.0, 12, 30, 0.02, side=-15) + [hold("Hips", (0, -30, 0), 1.0)], "loop"),
        clip("standing_walk_front_right", 1.0, legs(1.0, 12, 30, 0.02, side=15) + [hold("Hips", (0, 30, 0), 1.0)], "loop"),
        clip("standing_run", 0.7, legs(0.7, 40, 70, 0.05) + [hold("Spine1", (10, 0, 0), 0.7)], "loop"),
        clip("crouch_idle", 2.0, crouch_legs(2.0), "loop"),
        clip("crouch_walk_front", 1.2, crouch_legs(1.2, 15), "loop"),
        clip("crouch_walk_front_left", 1.2, crouch_legs(1.2, 10) + [track("Hips", rotation=[(0, (0, -30, 0)), (1.2, (0, -30, 0))])], "loop"),
        clip("crouch_walk_front_right", 1.2, crouch_legs(1.2, 10) + [track("Hips", rotation=[(0, (0, 30, 0)), (1.2, (0, 30, 0))])], "loop"),
        fall("crouchDie", 0.7, (0, 0.15, 0.4), (80, 0, 10), [("RightArm", (-30, 0, 30)), ("LeftArm", (-30, 0, -30))], start_hips=CROUCH_HIPS),
        clip("jumpPose", 1.0, [hold("Hips", (0, 0, 0), 1.0),
                               hold("LeftUpLeg", (-45, 0, 0), 1.0), hold("RightUpLeg", (-20, 0, 0), 1.0),
                               hold("LeftLeg", (70, 0, 0), 1.0), hold("RightLeg", (40, 0, 0), 1.0)], "loop"),
        fall("die1", 0.8, (0, 0.15, -0.6), (-85, 0, 0), [("RightArm", (-150, 0, 20)), ("LeftArm", (-150, 0, -20))]),
        fall("die2", 0.8, (0, 0.15, 0.6), (85, 30, 0), [("LeftUpLeg", (-20, 0, 0)), ("RightArm", (-40, 0, 30))]),
        fall("die3", 1.0, (0.4, 0.15, 0.1), (0, 60, 85), [("LeftArm", (-20, 0, -80)), ("RightUpLeg", (-30, 0, 0))]),
        fall("HeadFalls", 0.6, (0, 0.15, -0.5), (-88, 0, 0), [("RightArm", (-160, 0, 30)), ("LeftArm", (-160, 0, -30))],
             extra=[track("Head", rotation=[(0, (0, 0, 0)), (0.1, (-40, 0, 0)), (0.6, (-20, 0, 0))])]),
        clip("hit_front", 0.25, [track("Spine2", rotation=[(0, (0, 0, 0)), (0.06, (-12, 0, 0)), (0.25, (0, 0, 0))])]),
        clip("hit_back", 0.25, [track("Spine2", rotation=[(0, (0, 0, 0)), (0.06, (10, 0, 0)), (0.25, (0, 0, 0))])]),
        clip("TPose", 1.0, [hold("RightArm", (0, 0, 90), 1.0), hold("LeftArm", (0, 0, -90), 1.0)]),
        # Kneeling over the bomb (the bots' defuse): hips low, thighs forward, shins back.
        clip("defuse", 0.4, [track("Hips", position=[(0, (0, HIPS, 0)), (0.4, (0, 0.55, 0))]),
                             track("LeftUpLeg", rotation=[(0, (0, 0, 0)), (0.4, (-80, 0, 0))]),
                             track("RightUpLeg", rotation=[(0, (0, 0, 0)), (0.4, (-20, 0, 0))]),
                             track("LeftLeg", rotation=[(0, (0, 0, 0)), (0.4, (80, 0, 0))]),
                             track("RightLeg", rotation=[(0, (0, 0, 0)), (0.4, (100, 0, 0))]),
                             track("Spine1", rotation=[(0, (0, 0, 0)), (0.4, (30, 0, 0))]),
                             track("RightArm", rotation=[(0, (0, 0, 0)), (0.4, (-40, 0, 0))]),
                             track("LeftArm", rotation=[(0, (0, 0, 0)), (0.4, (-40, 0, 0))])]),
    ]
    return out


# ---------------------------------------------------------------------------- output

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, separators=(",", ":"))
        f.write("\n")


def table_weapons():
    seen = {}
    for team in ("TeamA", "TeamB"):
        with open(os.path.join(CONTENT, "weapons", team + ".json"), encoding="utf-8") as f:
            table = json.load(f)
        for key in ("primaryWeapons", "secondaryWeapons", "specialWeapons", "Grenade", "Flash", "C4"):
            for w in table[key]:
                if not w["name"].startswith("NO"):
                    seen.setdefault(w["name"], w)
    return [seen[k] for k in sorted(seen)]


def main():
    count = 0
    for w in table_weapons():
        for c in view_clips(w):
            write(os.path.join(OUT, "view", w["name"], c["name"] + ".json"), c)
            count += 1
    for c in soldier_sets() + soldier_body():
        write(os.path.join(OUT, "soldier", c["name"] + ".json"), c)
        count += 1
    print("make_clips: wrote %d clips to %s" % (count, os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
