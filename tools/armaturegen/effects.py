"""The shared effect armatures and the cool-down wheel.

- "chilun": the cool-down gears over a weapon slot; loops (the battle UI
  plays its first movement with the file's settings and shows or hides it).
- "dankai", "guangqiu", "maoqi": a burst, a light orb and a puff of steam;
  each plays once, and the game removes an effect when it completes.
- "gongji_g", "fangyu_g", "jiaxue_g": the attack, defence and heal glows of
  buffs over a fighter and of buffs flying from a dying enemy to the hero;
  the game loops their first movement.

All are centred on the armature's origin. Pictures come from
tools/assetgen/recipes/effects.cpp.
"""

import math

from armature import Armature, EASE_LINEAR, EASE_QUAD_OUT, EASE_SINE_IN_OUT, frame


def sample(m, bone, period, fn, step=2, **fixed):
    """Keys a looping motion: fn(t) for t = 0, step, ... period gives the
    offsets; the segments are linear, so the samples carry the shape."""
    for at in range(0, period + 1, step):
        m.key(bone, at, ease=EASE_LINEAR, **fixed, **fn(at % period if at < period else 0))


def chilun():
    a = Armature("chilun", "armature/moxing/chilun0.plist")
    a.bone("root")
    a.bone("shade", "root", z=0, displays=[frame("chilun/shade.png")])
    a.bone("gear", "root", x=-8, y=6, z=2, displays=[frame("chilun/gear.png")])
    # 26 and 13 px pitch circles, 39 px apart, 50 degrees below the right.
    a.bone("gear_small", "root", x=-8 + 39 * math.cos(math.radians(-50)), y=6 + 39 * math.sin(math.radians(-50)),
           z=1, displays=[frame("chilun/gear_small.png")])
    m = a.move("turn", 24, True, ease=EASE_LINEAR)
    # Two teeth a loop on each wheel (10 and 5 teeth), so the loop has no seam.
    m.key("gear", 0, rot=0).key("gear", 24, rot=72)
    m.key("gear_small", 0, rot=0).key("gear_small", 24, rot=-144)
    a.settle_displays()
    return a


def dankai():
    a = Armature("dankai", "armature/dankai0.plist")
    a.bone("root")
    a.bone("glow", "root", z=0, displays=[frame("dankai/glow.png")])
    a.bone("ring", "root", z=1, displays=[frame("dankai/ring.png")])
    a.bone("star", "root", z=2, displays=[frame("dankai/star.png")])
    angles = (20, 75, 130, 200, 255, 320)
    for i in range(len(angles)):
        a.bone(f"shard{i + 1}", "root", z=3, rot=angles[i] * 2, displays=[frame("dankai/shard.png")])
    m = a.move("burst", 14, False, ease=EASE_QUAD_OUT)
    m.key("glow", 0, sx=0.3, sy=0.3).key("glow", 4, sx=1.3, sy=1.3).key("glow", 14, sx=1.6, sy=1.6, op=0)
    m.key("star", 0, sx=0.2, sy=0.2, rot=0).key("star", 3, sx=1.2, sy=1.2, rot=15)
    m.key("star", 10, sx=1.4, sy=1.4, rot=30, op=0).key("star", 14, sx=1.4, sy=1.4, rot=30, op=0)
    m.key("ring", 0, sx=0.2, sy=0.2, op=230).key("ring", 12, sx=2.0, sy=2.0, op=0)
    for i, deg in enumerate(angles):
        dx, dy = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        spin = 220 if i % 2 else -220
        b = f"shard{i + 1}"
        m.key(b, 0, sx=0.6, sy=0.6)
        m.key(b, 6, x=dx * 60, y=dy * 60 + 6, rot=spin * 0.5, sx=1, sy=1)
        m.key(b, 13, x=dx * 96, y=dy * 96 - 18, rot=spin, op=0)
    a.settle_displays()
    return a


def guangqiu():
    a = Armature("guangqiu", "armature/guangqiu0.plist")
    a.bone("root")
    a.bone("halo", "root", z=0, displays=[frame("guangqiu/halo.png")])
    a.bone("ring", "root", z=1, displays=[frame("guangqiu/ring.png")])
    a.bone("core", "root", z=2, displays=[frame("guangqiu/core.png")])
    a.bone("orbit", "root")
    for i in range(4):
        ang = math.radians(90 * i + 45)
        a.bone(f"spark{i + 1}", "orbit", x=40 * math.cos(ang), y=40 * math.sin(ang), z=3,
               displays=[frame("guangqiu/spark.png")])
    m = a.move("glow", 24, False, ease=EASE_SINE_IN_OUT)
    for bone in ("halo", "core", "ring"):
        grow = 1.25 if bone == "ring" else 1.0
        m.key(bone, 0, sx=0.2, sy=0.2, op=0, ease=EASE_QUAD_OUT)
        m.key(bone, 5, sx=1.1 * grow, sy=1.1 * grow)
        m.key(bone, 9, sx=0.95 * grow, sy=0.95 * grow)
        m.key(bone, 14, sx=1.08 * grow, sy=1.08 * grow)
        m.key(bone, 18, sx=1.0 * grow, sy=1.0 * grow)
        m.key(bone, 24, sx=1.7 * grow, sy=1.7 * grow, op=0)
    m.key("orbit", 0, rot=0, sx=0.3, sy=0.3, ease=EASE_QUAD_OUT).key("orbit", 6, rot=60, sx=1, sy=1, ease=EASE_LINEAR)
    m.key("orbit", 24, rot=240, sx=1.4, sy=1.4)
    for i in range(4):
        b = f"spark{i + 1}"
        lag = i * 3
        m.key(b, 0, sx=0.6, sy=0.6, op=0)
        m.key(b, 4 + lag // 2, sx=1.2, sy=1.2)
        m.key(b, 10 + lag // 2, sx=0.7, sy=0.7)
        m.key(b, 16 + lag // 2, sx=1.1, sy=1.1)
        m.key(b, 24, sx=0.4, sy=0.4, op=0)
    a.settle_displays()
    return a


def maoqi():
    a = Armature("maoqi", "armature/maoqi0.plist")
    a.bone("root")
    puffs = (("puff1", 0, 0, -10, 72, 0), ("puff2", 12, 6, 22, 84, 4), ("puff3", -14, 4, -34, 60, 8))
    for i, (name, x, y, *_rest) in enumerate(puffs):
        a.bone(name, "root", x=x, y=y, z=i, displays=[frame("maoqi/puff.png")])
    m = a.move("puff", 24, False, ease=EASE_QUAD_OUT)
    for name, x, y, tx, ty, lag in puffs:
        m.key(name, 0, sx=0.3, sy=0.3, op=0)
        if lag:
            m.key(name, lag, sx=0.3, sy=0.3, op=0)
        m.key(name, lag + 4, y=8, sx=0.8, sy=0.8, op=230)
        m.key(name, min(24, lag + 16), x=tx - x, y=ty - y, sx=1.6, sy=1.6, op=0)
        if lag + 16 < 24:
            m.key(name, 24, x=tx - x, y=ty - y, sx=1.6, sy=1.6, op=0)
    a.settle_displays()
    return a


def buff_glow(name, extra):
    """A pulsing glow with the buff's emblem bobbing in it, and something
    rising (sparks, plus signs) or turning (a ring) around it."""
    a = Armature(name, f"armature/{name}0.plist")
    a.bone("root")
    a.bone("glow", "root", z=0, displays=[frame(f"{name}/glow.png")])
    if extra == "ring":
        a.bone("ring", "root", z=1, displays=[frame(f"{name}/ring.png")])
    a.bone("emblem", "root", z=2, displays=[frame(f"{name}/emblem.png")])
    risers = ()
    if extra in ("spark", "plus"):
        risers = ((-30, 0), (26, 8), (4, 16))
        for i, (x, _) in enumerate(risers):
            a.bone(f"{extra}{i + 1}", "root", x=x, y=-30, z=3, displays=[frame(f"{name}/{extra}.png")])
    m = a.move("glow", 24, True, ease=EASE_SINE_IN_OUT)
    for at, s, op in ((0, 0.92, 200), (12, 1.1, 255), (24, 0.92, 200)):
        m.key("glow", at, sx=s, sy=s, op=op)
    for at, y, s in ((0, 0, 1), (12, 5, 1.06), (24, 0, 1)):
        m.key("emblem", at, y=y, sx=s, sy=s)
    if extra == "ring":
        # 12 dashes: a turn of 60 degrees a loop comes back on itself.
        m.key("ring", 0, rot=0, ease=EASE_LINEAR).key("ring", 24, rot=60)
    for i, (x, lag) in enumerate(risers):
        def rise(t, lag=lag):
            u = ((t - lag) % 24) / 24
            op = 255 * min(1.0, u * 5) * (1 - u)
            return {"y": u * 80, "op": round(op), "sx": 1 - 0.4 * u, "sy": 1 - 0.4 * u}
        sample(m, f"{extra}{i + 1}", 24, rise)
    a.settle_displays()
    return a


def build():
    return [
        ("moxing/chilun", chilun()),
        ("dankai", dankai()),
        ("guangqiu", guangqiu()),
        ("maoqi", maoqi()),
        ("gongji_g", buff_glow("gongji_g", "spark")),
        ("fangyu_g", buff_glow("fangyu_g", "ring")),
        ("jiaxue_g", buff_glow("jiaxue_g", "plus")),
    ]
