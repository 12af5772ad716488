"""Building blocks for Sitefall's match maps: a Map collects materials, solid shapes, lights,
zones, ladders, water and the named nodes the game looks up, and writes the map file.

Axes: +x east, +y up, +z north; a yaw of 0 faces north, 90 east. Floors of the main level sit at
y = 0. Sizes are in the game's units (a soldier is 2 tall and walks 6.75 units a second).
"""
import json
import math

# Rises are kept under the soldier's step height and slopes under the walkable limit.
STEP = 0.3


def r3(v):
    return [round(float(c), 3) for c in v]


class Map:
    def __init__(self, name, title, half_x, half_z, height=40.0):
        self.name = name
        self.title = title
        self.half_x = half_x
        self.half_z = half_z
        self.height = height
        # How far the map's bots notice an enemy.
        self.bot_radius = 20.0
        self.env = {}
        self.materials = []
        self.geometry = []
        self.lights = []
        self.triggers = []
        self.ladders = []
        self.water = []
        self.grenades = []
        self.spawns_normal = []
        self.spawns_dm = []
        self.waypoints = []
        self.camera = None
        # Footprints (x0, z0, x1, z1) of solid matter standing on the ground, for waypoints.
        self.blocked = []
        self.holes = []

    # --- look ---
    def environment(self, horizon, top, ambient, density):
        """The sky from `horizon` up to `top`; the fog takes the horizon's colour, so distant
        walls melt into the sky behind them."""
        self.env = {"sky": r3(horizon), "skyTop": r3(top), "ambient": r3(ambient),
                    "fogColor": r3(horizon), "fogDensity": density}

    def material(self, name, color, surface="", shininess=0.1, emissive=False, texture="",
                 scale=2.0):
        """`texture`: a generated surface (sand, plaster, concrete, brick, wood, metal, tiles,
        grass, snow, water) tinted by `color`, repeating every `scale` units."""
        m = {"name": name, "color": r3(color), "shininess": shininess}
        if surface:
            m["surface"] = surface
        if emissive:
            m["emissive"] = True
        if texture:
            m["texture"] = texture
            m["textureScale"] = scale
        self.materials.append(m)
        return name

    def sun(self, pitch, yaw, color, intensity, shadows=True):
        self.lights.append({"type": "directional", "name": "Sun", "rotation": [pitch, yaw, 0],
                            "color": r3(color), "intensity": intensity, "shadows": shadows})

    def lamp(self, x, y, z, color, intensity=1.5, rng=14.0):
        self.lights.append({"type": "point", "name": "Lamp%d" % len(self.lights),
                            "position": r3((x, y, z)), "color": r3(color),
                            "intensity": intensity, "range": rng})

    # --- solid shapes ---
    def shape(self, kind, pos, size, mat, yaw=0, **extra):
        g = {"type": kind, "position": r3(pos), "size": r3(size), "material": mat}
        if yaw:
            g["rotation"] = [0, yaw, 0]
        g.update(extra)
        self.geometry.append(g)
        return g

    def block(self, x0, z0, x1, z1, h, mat, y0=0.0, blocks=True, **extra):
        """An axis-aligned solid from corner (x0, z0) to (x1, z1), from y0 up to y0 + h."""
        x0, x1 = min(x0, x1), max(x0, x1)
        z0, z1 = min(z0, z1), max(z0, z1)
        if blocks and y0 < 1.5:
            self.blocked.append((x0, z0, x1, z1))
        return self.shape("box", ((x0 + x1) / 2, y0 + h / 2, (z0 + z1) / 2),
                          (x1 - x0, h, z1 - z0), mat, **extra)

    def crate(self, x, z, s, mat, h=None, y0=0.0):
        return self.block(x - s / 2, z - s / 2, x + s / 2, z + s / 2, h or s, mat, y0)

    def roof(self, x0, z0, x1, z1, y, mat):
        """A slab overhead: casts shade, stops bullets, is not part of the walkable area."""
        return self.block(x0, z0, x1, z1, 0.4, mat, y0=y, blocks=False, walkable=False)

    def column(self, x, z, radius, h, mat, y0=0.0):
        self.blocked.append((x - radius, z - radius, x + radius, z + radius))
        self.geometry.append({"type": "cylinder", "position": r3((x, y0 + h / 2, z)),
                              "radius": radius, "height": h, "segments": 16, "material": mat})

    def ramp(self, x, z, width, length, h, yaw, mat, y0=0.0):
        """A slope whose foot is at (x, z) and which rises `h` towards `yaw` over `length`."""
        d = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
        cx, cz = x + d[0] * length / 2, z + d[1] * length / 2
        self.shape("ramp", (cx, y0 + h / 2, cz), (width, h, length), mat, yaw)

    def stairs(self, x, z, width, h, yaw, mat, y0=0.0, depth=0.5):
        """Steps of at most STEP rise from the foot at (x, z) up to y0 + h towards `yaw`."""
        steps = max(1, math.ceil(h / STEP))
        length = steps * depth
        d = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
        cx, cz = x + d[0] * length / 2, z + d[1] * length / 2
        self.shape("stairs", (cx, y0 + h / 2, cz), (width, h, length), mat, yaw, steps=steps)
        return length

    def ladder(self, x, z, yaw, height, mat, y0=0.0):
        """A ladder whose foot is at (x, y0, z) against a wall in the `yaw` direction."""
        self.ladders.append({"name": "Ladder%d" % (len(self.ladders) + 1),
                             "position": r3((x, y0, z)), "yaw": yaw, "height": height,
                             "width": 1.2, "material": mat})

    def pool(self, x0, z0, x1, z1, floor_mat, color, steps_x=None, depth=1.0):
        """A sunken pool with its floor `depth` below the ground, a "Sea" zone over it and
        steps out at its south edge (at `steps_x`). The ground slab is cut around it by
        ground_and_walls, so call this first."""
        x0, x1 = min(x0, x1), max(x0, x1)
        z0, z1 = min(z0, z1), max(z0, z1)
        self.block(x0, z0, x1, z1, 0.5, floor_mat, y0=-depth - 0.5, blocks=False)
        self.water.append({"name": "Water%d" % (len(self.water) + 1),
                           "position": r3(((x0 + x1) / 2, -depth / 2 + 0.05, (z0 + z1) / 2)),
                           "size": r3((x1 - x0, depth + 0.1, z1 - z0)), "color": r3(color)})
        self.triggers.append({"name": "Sea%d" % len(self.water), "tag": "Sea",
                              "position": r3(((x0 + x1) / 2, -depth / 2 + 0.6, (z0 + z1) / 2)),
                              "size": r3((x1 - x0, depth + 1.2, z1 - z0))})
        sx = (x0 + x1) / 2 if steps_x is None else steps_x
        # Steps rise southwards out of the basin, against its south wall.
        steps = math.ceil(depth / STEP)
        self.shape("stairs", (sx, -depth / 2, z0 + steps * 0.25), (3, depth, steps * 0.5),
                   floor_mat, 180, steps=steps)
        self.holes.append((x0, z0, x1, z1))

    # --- zones and points ---
    def site(self, tag, x, z, w, d, y=0.0):
        self.triggers.append({"name": "BombSite" + tag, "tag": tag,
                              "position": r3((x, y + 1.5, z)), "size": r3((w, 3, d))})

    def zone(self, tag, x0, z0, x1, z1, y0, h, name):
        self.triggers.append({"name": name, "tag": tag,
                              "position": r3(((x0 + x1) / 2, y0 + h / 2, (z0 + z1) / 2)),
                              "size": r3((abs(x1 - x0), h, abs(z1 - z0)))})

    def spawn_area(self, team, x, z, yaw, y=0.0, spacing=2.5):
        """Eight bomb-round points and eight deathmatch points around (x, z), facing `yaw`."""
        prefix = "TeamA" if team == 1 else "TeamB"
        s, c = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        for i in range(8):
            row, col = divmod(i, 4)
            lx, lz = (col - 1.5) * spacing, -row * spacing
            px, pz = x + lx * c + lz * s, z - lx * s + lz * c
            self.spawns_normal.append((prefix + "Normal%d" % (i + 1), (px, y + 0.05, pz), yaw))
            lz2 = -(row + 2) * spacing
            qx, qz = x + lx * c + lz2 * s, z - lx * s + lz2 * c
            self.spawns_dm.append((prefix + "Spawn%d" % (i + 1), (qx, y + 0.05, qz), yaw))

    def grenade_spot(self, x, z, y=0.0):
        self.grenades.append((x, y + 0.05, z))

    def welcome_camera(self, x, y, z, pitch, yaw):
        self.camera = ((x, y, z), (pitch, yaw, 0))

    def waypoint(self, x, z, y=0.0):
        self.waypoints.append((x, y + 0.05, z))

    def auto_waypoints(self, step=9.0, margin=1.6, keep_out=()):
        """Waypoints on a grid over the open ground, clear of every footprint."""
        rects = [(a - margin, b - margin, c + margin, d + margin) for a, b, c, d in self.blocked]
        rects += list(keep_out) + [(a - 1, b - 1, c + 1, d + 1) for a, b, c, d in self.holes]
        n_x = int((2 * self.half_x - 4) // step)
        n_z = int((2 * self.half_z - 4) // step)
        for i in range(n_x + 1):
            for j in range(n_z + 1):
                x = -self.half_x + 2 + (2 * self.half_x - 4) * i / max(1, n_x)
                z = -self.half_z + 2 + (2 * self.half_z - 4) * j / max(1, n_z)
                if all(not (a <= x <= c and b <= z <= d) for a, b, c, d in rects):
                    self.waypoint(x, z)

    # --- frame ---
    def ground_and_walls(self, ground_mat, wall_mat, wall_h=9.0):
        """The ground slab (top at y = 0, 1 thick), cut around a pool if there is one, and the
        outer wall."""
        hx, hz = self.half_x, self.half_z
        if not self.holes:
            # Nothing lies below the open ground: it takes shadows but casts none.
            self.block(-hx, -hz, hx, hz, 1.0, ground_mat, y0=-1.0, blocks=False,
                       castShadows=False)
        else:
            x0, z0, x1, z1 = self.holes[0]
            self.block(-hx, -hz, hx, z0, 1.0, ground_mat, y0=-1.0, blocks=False)
            self.block(-hx, z1, hx, hz, 1.0, ground_mat, y0=-1.0, blocks=False)
            self.block(-hx, z0, x0, z1, 1.0, ground_mat, y0=-1.0, blocks=False)
            self.block(x1, z0, hx, z1, 1.0, ground_mat, y0=-1.0, blocks=False)
        t = 1.0
        self.block(-hx - t, -hz - t, hx + t, -hz, wall_h, wall_mat, blocks=False)
        self.block(-hx - t, hz, hx + t, hz + t, wall_h, wall_mat, blocks=False)
        self.block(-hx - t, -hz, -hx, hz, wall_h, wall_mat, blocks=False)
        self.block(hx, -hz, hx + t, hz, wall_h, wall_mat, blocks=False)

    def to_json(self):
        def point(name, pos, yaw=0.0):
            n = {"name": name, "position": r3(pos)}
            if yaw:
                n["rotation"] = [0, yaw, 0]
            return n

        cam_pos, cam_rot = self.camera
        refs = {"name": "_ReferencePoints", "children": [
            {"name": "WelcomeCamera", "position": r3(cam_pos), "rotation": r3(cam_rot)},
            {"name": "Hegrenades", "children": [point("GrenadeSpot%d" % (i + 1), p)
                                                for i, p in enumerate(self.grenades)]},
            {"name": "SpawnPoints", "children": [point(n, p, y) for n, p, y in self.spawns_dm]},
            {"name": "SpawnPointsNormal",
             "children": [point(n, p, y) for n, p, y in self.spawns_normal]},
        ]}
        ways = {"name": "AiBotWaY", "children": [point("Way%d" % (i + 1), p)
                                                 for i, p in enumerate(self.waypoints)]}
        return {
            "format": "sitefall-map", "version": 1, "name": self.name, "title": self.title,
            "botRadius": self.bot_radius,
            "bounds": {"min": [-self.half_x - 2, -12, -self.half_z - 2],
                       "max": [self.half_x + 2, self.height, self.half_z + 2]},
            "environment": self.env, "materials": self.materials, "geometry": self.geometry,
            "lights": self.lights, "triggers": self.triggers, "ladders": self.ladders,
            "water": self.water, "nodes": [refs, ways],
        }

    def write(self, folder):
        path = "%s/%s.json" % (folder, self.name)
        with open(path, "w") as f:
            json.dump(self.to_json(), f, indent=1, separators=(",", ": "))
            f.write("\n")
        return path
