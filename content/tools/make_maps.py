#!/usr/bin/env python3
"""Writes Sitefall's six match maps to content/maps/. Run from anywhere:
    python3 content/tools/make_maps.py
Each map: team A ("Counter") starts in the north, team B ("Terorist") in the south; bomb
sites A and B lie nearer team A; three routes lead from team B to the sites.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mapkit import Map  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "maps")


def dust2():
    """Sun-baked desert town: long open east road for snipers, a walled middle with doors,
    a shaded west tunnel to the B yard; site A on a raised stone terrace."""
    m = Map("Dust2", "Dust II", 60, 60)
    m.bot_radius = 70.0
    m.environment((0.93, 0.86, 0.74), (0.36, 0.56, 0.88), (0.42, 0.38, 0.32), 0.004)
    sand = m.material("sand", (0.86, 0.72, 0.52), texture="sand", scale=4)
    stone = m.material("stone", (0.8, 0.66, 0.5), "Walo", texture="brick", scale=3)
    plaster = m.material("plaster", (0.92, 0.83, 0.66), texture="plaster", scale=3)
    wood = m.material("wood", (0.62, 0.43, 0.26), texture="wood", scale=2)
    metal = m.material("metal", (0.5, 0.55, 0.57), "Metal", 0.6, texture="metal", scale=2)
    awning = m.material("awning", (0.75, 0.28, 0.2), texture="plaster", scale=2)
    m.sun(50, 35, (1.0, 0.93, 0.8), 1.25)
    m.ground_and_walls(sand, stone, 10)
    # Houses between the routes.
    m.block(12, -38, 30, 24, 7, plaster)      # east houses
    m.block(-30, -38, -12, 20, 7, plaster)    # west houses
    m.block(45, -34, 60, 2, 6, stone)         # narrows the east road at its south end
    m.block(-60, -24, -44, 8, 6, stone)       # narrows the west lane
    # Middle: a wall across with two doors, and cover.
    m.block(-12, 4, -4, 5, 5, stone)
    m.block(4, 4, 12, 5, 5, stone)
    m.block(-2, 4, 2, 5, 5, stone, y0=3.2, blocks=False)
    m.crate(-7, -12, 2, wood)
    m.crate(6, -20, 2, wood)
    m.crate(0, 14, 1.6, metal)
    # West tunnel: a roof over the narrow lane and the B yard walls.
    m.roof(-44, -14, -30, 4, 4.2, stone)
    m.block(-60, 26, -42, 27, 5, stone)
    m.block(-36, 26, -30, 27, 5, stone)
    m.block(-30, 26, -29, 44, 5, stone)
    m.crate(-48, 40, 2.2, wood)
    m.crate(-40, 46, 2, wood)
    m.crate(-52, 48, 1.4, metal)
    # Site A terrace with a ramp from the road and stairs from the north.
    m.block(38, 36, 54, 52, 1.2, stone)
    m.ramp(44, 30, 5, 6, 1.2, 0, stone)
    m.stairs(30.5, 44, 3, 1.2, 90, stone)
    m.crate(42, 46, 2, wood, y0=1.2)
    m.crate(50, 40, 2, metal, y0=1.2)
    m.block(38, 28, 40, 30, 3, wood)
    # East road cover and an awning.
    m.crate(38, -8, 2.4, wood)
    m.crate(52, 14, 2, wood)
    m.roof(30, -20, 40, -14, 3.6, awning)
    # Watch platform by the CT spawn, reached by a ladder.
    m.block(-8, 30, -2, 34, 4, plaster)
    m.ladder(-5, 29.6, 0, 4, wood)
    m.site("A", 46, 44, 14, 14, 1.2)
    m.site("B", -46, 38, 14, 14)
    m.spawn_area(1, 0, 46, 180)
    m.spawn_area(2, 0, -48, 0)
    for x, z in [(0, 38), (0, -40), (36, -30), (-40, -30)]:
        m.grenade_spot(x, z)
    m.welcome_camera(0, 30, -58, 35, 0)
    m.auto_waypoints()
    m.waypoint(46, 44, 1.2)
    return m


def sonic():
    """A tight neon arena at night: a raised central ring with ramps, mirrored wings, magenta
    and cyan light; close-quarters fighting."""
    m = Map("Sonic", "Sonic", 32, 32, 24)
    m.bot_radius = 20.0
    m.environment((0.2, 0.07, 0.3), (0.02, 0.01, 0.07), (0.26, 0.2, 0.38), 0.012)
    floor = m.material("floor", (0.22, 0.2, 0.3), shininess=0.5, texture="tiles", scale=3)
    panel = m.material("panel", (0.34, 0.32, 0.48), "Metal", 0.7, texture="metal", scale=3)
    neon_m = m.material("neonMagenta", (1.0, 0.2, 0.8), emissive=True)
    neon_c = m.material("neonCyan", (0.2, 0.95, 1.0), emissive=True)
    pad = m.material("pad", (0.42, 0.15, 0.52), texture="concrete", scale=2)
    m.sun(65, 200, (0.45, 0.4, 0.7), 0.45)
    m.ground_and_walls(floor, panel, 8)
    # The central ring: a platform 2 high, with ramps to the north and south.
    m.block(-8, -6, 8, 6, 2, panel)
    m.ramp(0, 14, 4, 8, 2, 180, pad)
    m.ramp(0, -14, 4, 8, 2, 0, pad)
    m.block(-8, -6.5, 8, -6, 0.2, neon_c, y0=2, blocks=False, collide=False)
    m.block(-8, 6, 8, 6.5, 0.2, neon_m, y0=2, blocks=False, collide=False)
    # Wings with pillars and low walls.
    for x in (-20, 20):
        m.column(x, 0, 1.2, 8, panel)
        m.block(x - 4, 10, x + 4, 11, 1.3, panel)
        m.block(x - 4, -11, x + 4, -10, 1.3, panel)
    m.crate(-12, 18, 2, pad)
    m.crate(12, -18, 2, pad)
    m.crate(-26, -8, 2, pad)
    m.crate(26, 8, 2, pad)
    # A balcony on the west wall with a ladder.
    m.block(-32, -4, -28, 4, 3, panel)
    m.ladder(-27.6, 0, 270, 3, panel)
    m.site("A", 22, 20, 12, 10)
    m.site("B", -22, 20, 12, 10)
    m.spawn_area(1, 0, 22, 180, spacing=2.2)
    m.spawn_area(2, 0, -24, 0, spacing=2.2)
    for x, z, c in [(-16, 16, (1, 0.2, 0.8)), (16, 16, (0.2, 0.9, 1)), (-16, -16, (0.2, 0.9, 1)),
                    (16, -16, (1, 0.2, 0.8)), (0, 0, (0.7, 0.5, 1))]:
        m.lamp(x, 5, z, c, 2.0, 18)
    for x, z in [(0, 20), (0, -20), (-24, 0)]:
        m.grenade_spot(x, z)
    m.welcome_camera(0, 18, -30, 40, 0)
    m.auto_waypoints(step=6)
    m.waypoint(0, 0, 2)
    return m


def morning_star():
    """A container harbour at dawn: stacks of metal boxes in rows, pink-orange low sun and
    long shadows; ladders onto the stacks give high ground over both sites."""
    m = Map("MorningStar", "Morning Star", 58, 50)
    m.bot_radius = 70.0
    m.environment((0.98, 0.7, 0.56), (0.36, 0.42, 0.72), (0.45, 0.36, 0.4), 0.006)
    concrete = m.material("concrete", (0.62, 0.62, 0.65), texture="concrete", scale=6)
    colours = [(0.78, 0.22, 0.15), (0.18, 0.4, 0.68), (0.22, 0.58, 0.33), (0.9, 0.64, 0.13)]
    boxes = [m.material("container%d" % i, c, "Metal", 0.4, texture="metal", scale=2.6)
             for i, c in enumerate(colours)]
    quay = m.material("quay", (0.5, 0.48, 0.45), "Walo", texture="concrete", scale=4)
    m.sun(14, 80, (1.0, 0.7, 0.5), 1.1)
    m.ground_and_walls(concrete, quay, 9)
    # Rows of containers (6 long, 2.6 wide, 2.6 tall), some stacked.
    k = 0
    for x in (-40, -26, 26, 40):
        for z in (-28, -12, 8, 24):
            mat = boxes[k % 4]
            k += 1
            m.block(x - 3, z - 1.3, x + 3, z + 1.3, 2.6, mat)
            if (x + z) % 3 == 0:
                m.block(x - 3, z - 1.3, x + 3, z + 1.3, 2.6, boxes[(k + 1) % 4], y0=2.6,
                        blocks=False)
    # The warehouse in the middle with a wide door on each side.
    m.block(-12, -8, -3, -7, 7, quay)
    m.block(3, -8, 12, -7, 7, quay)
    m.block(-12, 7, -3, 8, 7, quay)
    m.block(3, 7, 12, 8, 7, quay)
    m.block(-12, -8, -11, 8, 7, quay)
    m.block(11, -8, 12, -3, 7, quay)
    m.block(11, 3, 12, 8, 7, quay)
    m.roof(-12, -8, 12, 8, 7, quay)
    m.crate(-6, 0, 2, boxes[3])
    m.crate(6, 2, 2, boxes[1])
    # Cranes' legs.
    for x, z in [(-18, 38), (18, 38), (-18, -40), (18, -40)]:
        m.column(x, z, 0.8, 12, boxes[3])
    # A walkway over the harbour edge, ladder up.
    m.block(-58, 30, -50, 50, 3, quay)
    m.ladder(-49.6, 34, 270, 3, boxes[0])
    m.site("A", 40, 36, 14, 10)
    m.site("B", -34, 36, 14, 10)
    m.spawn_area(1, 0, 42, 180)
    m.spawn_area(2, 0, -42, 0)
    m.lamp(0, 6, 0, (1, 0.85, 0.6), 1.2, 16)
    for x, z in [(0, 32), (0, -34), (-48, -40), (48, -40)]:
        m.grenade_spot(x, z)
    m.welcome_camera(-50, 26, -46, 30, 45)
    m.auto_waypoints()
    return m


def polo():
    """A country club at midday: green lawns, white clubhouse with a first floor reached by
    stairs, hedges for cover and a stable yard; bright blue sky."""
    m = Map("Polo", "Polo", 55, 55)
    m.bot_radius = 70.0
    m.environment((0.78, 0.87, 0.97), (0.28, 0.52, 0.95), (0.4, 0.45, 0.4), 0.003)
    lawn = m.material("lawn", (0.36, 0.64, 0.28), texture="grass", scale=4)
    white = m.material("whitewash", (0.96, 0.96, 0.92), "Walo", 0.2, texture="plaster", scale=3)
    hedge = m.material("hedge", (0.18, 0.45, 0.18), "Walo", texture="grass", scale=1.5)
    brick = m.material("brick", (0.72, 0.34, 0.26), texture="brick", scale=3)
    timber = m.material("timber", (0.58, 0.4, 0.24), texture="wood", scale=2)
    rail = m.material("rail", (0.34, 0.34, 0.36), "Metal", 0.5, texture="metal", scale=1)
    m.sun(60, 160, (1.0, 0.98, 0.92), 1.3)
    m.ground_and_walls(lawn, brick, 6)
    # Clubhouse: ground floor walls with doors, an upper floor at 3.5 with stairs.
    m.block(-14, -10, 14, -9, 3.5, white)
    m.block(-14, 9, -4, 10, 3.5, white)
    m.block(4, 9, 14, 10, 3.5, white)
    m.block(-14, -9, -13, 9, 3.5, white)
    m.block(13, -9, 14, -2, 3.5, white)
    m.block(13, 2, 14, 9, 3.5, white)
    m.block(-14, -10, 14, 10, 0.4, white, y0=3.5, blocks=False)  # the upper floor
    m.stairs(-20, -14, 3, 3.9, 0, timber)
    m.block(-21.5, -14 + 6.5, -14, -14 + 6.5 + 2, 3.9, timber)  # landing to the upper floor
    m.block(-14, -10, -13.8, -8, 1, rail, y0=3.9, blocks=False)  # gap for the landing
    m.block(-14, -5, -13.8, 10, 1, rail, y0=3.9, blocks=False)
    # Hedges along the routes.
    for x0, z0, x1, z1 in [(-40, -20, -25, -19), (25, -20, 40, -19), (-40, 16, -28, 17),
                           (28, 16, 40, 17), (-6, 22, 6, 23), (-6, -24, 6, -23)]:
        m.block(x0, z0, x1, z1, 1.6, hedge)
    # Stable yard (site B) with stalls, and a gazebo (site A).
    for z in (30, 36, 42):
        m.block(-52, z, -44, z + 0.6, 2.5, timber)
    m.block(-55, 26, -30, 27, 3, brick)
    m.block(-32, 27, -31, 40, 3, brick)
    for x, z in [(36, 34), (46, 34), (36, 44), (46, 44)]:
        m.column(x, z, 0.4, 3.4, white)
    m.roof(34, 32, 48, 46, 3.4, white)
    m.crate(41, 39, 1.5, timber)
    # A hay loft ladder in the yard.
    m.block(-55, 44, -47, 50, 3, timber)
    m.ladder(-51, 43.6, 0, 3, timber)
    m.site("A", 41, 39, 16, 14)
    m.site("B", -42, 36, 16, 14)
    m.spawn_area(1, 0, 44, 180)
    m.spawn_area(2, 0, -44, 0)
    for x, z in [(0, 30), (0, -32), (30, 0), (-30, 0)]:
        m.grenade_spot(x, z)
    m.welcome_camera(50, 22, -50, 28, -40)
    m.auto_waypoints()
    m.waypoint(0, 0, 3.9)
    return m


def pool_day():
    """A holiday resort: a big pool in the middle (slow to cross, open to fire), tiled decks,
    striped cabanas round the sites, warm afternoon light."""
    m = Map("PoolDay", "Pool Day", 52, 52)
    m.bot_radius = 70.0
    m.environment((0.82, 0.91, 1.0), (0.3, 0.6, 0.98), (0.45, 0.45, 0.48), 0.003)
    tile = m.material("tile", (0.95, 0.92, 0.86), shininess=0.4, texture="tiles", scale=2)
    pool_tile = m.material("poolTile", (0.34, 0.74, 0.9), shininess=0.6, texture="tiles",
                           scale=1.5)
    wall = m.material("resortWall", (1.0, 0.85, 0.7), "Walo", texture="plaster", scale=3)
    stripe = m.material("cabana", (0.95, 0.38, 0.32), texture="wood", scale=2)
    palm = m.material("palm", (0.52, 0.37, 0.24), texture="wood", scale=1)
    steel = m.material("steel", (0.74, 0.76, 0.8), "Metal", 0.8, texture="metal", scale=1.5)
    m.sun(40, 240, (1.0, 0.92, 0.78), 1.2)
    m.pool(-14, -12, 14, 12, pool_tile, (0.15, 0.6, 0.85, 0.55), steps_x=0)
    m.ground_and_walls(tile, wall, 7)
    # Cabanas and loungers.
    for x in (-34, -24, 24, 34):
        m.block(x - 3, 24, x + 3, 25, 2.6, stripe)
        m.roof(x - 3, 24, x + 3, 30, 2.6, stripe)
    for x in range(-12, 13, 6):
        m.block(x - 0.6, 15, x + 0.6, 17, 0.5, steel)
        m.block(x - 0.6, -17, x + 0.6, -15, 0.5, steel)
    for x, z in [(-22, -2), (22, 2), (-40, 8), (40, -8), (-30, -30), (30, -30)]:
        m.column(x, z, 0.35, 6, palm)
    # Bar counter and a diving tower with a ladder.
    m.block(-8, 30, 8, 32, 1.2, wall)
    m.block(16, -14, 19, -11, 3.2, steel)
    m.ladder(17.5, -14.4, 0, 3.2, steel)
    m.block(-45, -20, -35, -19, 2, wall)
    m.block(35, -20, 45, -19, 2, wall)
    m.crate(-30, 40, 1.6, palm)
    m.crate(30, 42, 1.6, palm)
    m.site("A", 30, 38, 14, 10)
    m.site("B", -30, 36, 14, 10)
    m.spawn_area(1, 0, 44, 180)
    m.spawn_area(2, 0, -42, 0)
    for x, z in [(0, 24), (0, -26), (-44, 0), (44, 0)]:
        m.grenade_spot(x, z)
    m.welcome_camera(0, 24, -50, 32, 0)
    m.auto_waypoints(step=8)
    m.waypoint(0, 0, -1.0)
    return m


def snow_pool():
    """The same kind of resort, closed for winter: a frozen, walkable pool, snow drifts,
    pine trees and a grey-blue overcast sky with fog; mid-sized and quieter."""
    m = Map("SnowPool", "Snow Pool", 40, 40, 24)
    m.bot_radius = 30.0
    m.environment((0.82, 0.86, 0.91), (0.56, 0.64, 0.76), (0.5, 0.55, 0.62), 0.02)
    snow = m.material("snow", (0.95, 0.97, 1.0), texture="snow", scale=4)
    ice = m.material("ice", (0.72, 0.87, 0.97), shininess=0.9, texture="water", scale=4)
    rock = m.material("rock", (0.52, 0.54, 0.6), "Walo", texture="concrete", scale=3)
    pine = m.material("pine", (0.14, 0.34, 0.24), texture="grass", scale=1.5)
    hut = m.material("hut", (0.5, 0.31, 0.2), texture="wood", scale=2)
    iron = m.material("iron", (0.34, 0.36, 0.4), "Metal", 0.5, texture="metal", scale=1)
    m.sun(30, 300, (0.85, 0.9, 1.0), 0.8)
    m.ground_and_walls(snow, rock, 7)
    # The frozen pool: ice laid flush with the ground, a low rim with gaps.
    m.block(-10, -8, 10, 8, 0.05, ice, blocks=False)
    m.block(-11, -9, -2, -8.4, 0.6, rock)
    m.block(2, -9, 11, -8.4, 0.6, rock)
    m.block(-11, 8.4, -2, 9, 0.6, rock)
    m.block(2, 8.4, 11, 9, 0.6, rock)
    # Drifts and trees.
    for x, z in [(-26, -12), (26, 12), (-14, 22), (14, -22), (-30, 20), (30, -20)]:
        m.column(x, z, 0.9, 5, pine)
    m.ramp(-22, -26, 6, 4, 1.0, 90, snow)
    m.block(-18, -29, -12, -23, 1.0, snow)
    m.block(12, 18, 24, 19, 2.2, rock)
    m.block(-24, 18, -12, 19, 2.2, rock)
    # Ski huts by the sites, one with a roof deck reached by a ladder.
    m.block(26, 26, 34, 32, 3, hut)
    m.ladder(25.6, 29, 90, 3, iron)
    m.block(-34, 24, -28, 32, 3, hut)
    m.crate(20, 28, 1.5, iron)
    m.crate(-22, 30, 1.5, hut)
    m.site("A", 26, 34, 12, 8)
    m.site("B", -22, 26, 12, 8)
    m.spawn_area(1, 0, 32, 180)
    m.spawn_area(2, 0, -30, 0)
    for x, z in [(0, 24), (0, -22), (-32, 0), (32, 0)]:
        m.grenade_spot(x, z)
    m.welcome_camera(-36, 16, -36, 25, 45)
    m.auto_waypoints(step=7)
    return m


MAPS = [dust2, sonic, morning_star, polo, pool_day, snow_pool]


def main():
    os.makedirs(OUT, exist_ok=True)
    for build in MAPS:
        print(build().write(OUT))


if __name__ == "__main__":
    main()
