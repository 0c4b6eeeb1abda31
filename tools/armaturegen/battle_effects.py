"""The battle's projectile and effect armatures.

Projectiles ("bullet/..."): drawn pointing right (+x), centred on the
armature's origin; their one movement "fly" loops.

Effects ("effect/..."): muzzle, impact and item effects, played once and
removed by the game when they complete. Most are bursts built from the same
four kinds of bone: a soft "glow", a bright "core", a "ring" that widens and
"bit1".."bitN" that fly outwards. "frost_beam" starts at its origin and
reaches right (the game stretches it along the beam); "charge_glow" loops
while a weapon charges.

Buff glows ("buff/..."): loop over a fighter while the buff lasts.

Pictures come from tools/assetgen/recipes/battle_effects.cpp.
"""

import math

from armature import Armature, EASE_LINEAR, EASE_QUAD_OUT, EASE_SINE_IN_OUT, frame

# name -> (frames, number of flying bits, how far they fly, ring?, bit gravity)
BURSTS = {
    "muzzle_flash": (6, 0, 0, False, 0),
    "pilot_flame": (8, 3, 30, False, -20),
    "frost_spark": (8, 4, 34, False, 0),
    "spark_hit": (8, 5, 44, False, 10),
    "ember_hit": (10, 5, 40, False, -24),
    "frost_hit": (12, 6, 52, True, 8),
    "shell_blast": (16, 7, 90, True, 30),
    "drone_blast": (14, 6, 70, True, 24),
    "dynamite_blast": (20, 8, 130, True, 40),
    "heal_glow": (24, 4, 50, True, -50),
    "shield_flash": (20, 0, 0, True, 0),
    "fire_burst": (20, 6, 60, True, -40),
}

PROJECTILES = ["rifle_round", "pistol_round", "pellet", "mortar_shell", "cannon_ball", "airship_bomb"]


def pic(sheet_name, part):
    return frame(f"{sheet_name}/{part}.png")


def burst(name):
    frames, bits, reach, ring, fall = BURSTS[name]
    a = Armature(name, f"armature/effect/{name}0.plist")
    a.bone("root")
    a.bone("glow", "root", z=0, displays=[pic(name, "glow")])
    if ring:
        a.bone("ring", "root", z=1, displays=[pic(name, "ring")])
    a.bone("core", "root", z=2, displays=[pic(name, "core")])
    angles = [360 * i / bits + 17 * (i % 2) for i in range(bits)] if bits else []
    for i, deg in enumerate(angles):
        a.bone(f"bit{i + 1}", "root", z=3, rot=-deg, displays=[pic(name, "bit")])
    m = a.move("play", frames, False, ease=EASE_QUAD_OUT)
    peak = max(2, frames // 4)
    m.key("glow", 0, sx=0.4, sy=0.4, op=255).key("glow", peak, sx=1.2, sy=1.2)
    m.key("glow", frames, sx=1.4, sy=1.4, op=0)
    m.key("core", 0, sx=0.3, sy=0.3).key("core", peak, sx=1.1, sy=1.1, rot=10)
    m.key("core", frames * 3 // 4, sx=0.9, sy=0.9, rot=20, op=0).key("core", frames, op=0)
    if ring:
        m.key("ring", 0, sx=0.2, sy=0.2, op=230).key("ring", frames, sx=2.0, sy=2.0, op=0)
    for i, deg in enumerate(angles):
        dx, dy = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        b = f"bit{i + 1}"
        m.key(b, 0, sx=0.5, sy=0.5)
        m.key(b, frames // 2, x=dx * reach * 0.7, y=dy * reach * 0.7 - fall * 0.3, sx=1, sy=1)
        m.key(b, frames, x=dx * reach, y=dy * reach - fall, sx=0.6, sy=0.6, op=0)
    a.settle_displays()
    return a


def smoke():
    """The mortar's smoke: three puffs rolling out of the muzzle."""
    name = "mortar_smoke"
    a = Armature(name, f"armature/effect/{name}0.plist")
    a.bone("root")
    a.bone("flash", "root", z=3, displays=[pic(name, "flash")])
    for i in range(3):
        a.bone(f"puff{i + 1}", "root", z=i, displays=[pic(name, "puff")])
    m = a.move("play", 18, False, ease=EASE_QUAD_OUT)
    m.key("flash", 0, sx=0.5, sy=0.5).key("flash", 3, sx=1.2, sy=1.2).key("flash", 6, op=0).key("flash", 18, op=0)
    for i, (dx, dy) in enumerate(((40, 16), (26, 40), (58, 34))):
        b = f"puff{i + 1}"
        m.key(b, 0, sx=0.3, sy=0.3, op=230).key(b, 8, x=dx * 0.7, y=dy * 0.7, sx=1, sy=1)
        m.key(b, 18, x=dx, y=dy + 20, sx=1.4, sy=1.4, op=0)
    a.settle_displays()
    return a


def beam():
    """From the origin to the right: the game stretches it to the beam's length."""
    name = "frost_beam"
    a = Armature(name, f"armature/effect/{name}0.plist")
    a.bone("root")
    a.bone("beam", "root", x=200, z=0, displays=[pic(name, "beam")])
    a.bone("core", "root", x=200, z=1, displays=[pic(name, "core")])
    a.bone("tip", "root", x=390, z=2, displays=[pic(name, "tip")])
    m = a.move("play", 12, False, ease=EASE_QUAD_OUT)
    m.key("beam", 0, sy=0.3).key("beam", 3, sy=1.1).key("beam", 8, sy=0.9).key("beam", 12, sy=0.2, op=0)
    m.key("core", 0, sy=0.5).key("core", 3, sy=1).key("core", 12, sy=0.1, op=0)
    m.key("tip", 0, sx=0.4, sy=0.4, rot=0).key("tip", 6, sx=1.2, sy=1.2, rot=45)
    m.key("tip", 12, sx=0.6, sy=0.6, rot=90, op=0)
    a.settle_displays()
    return a


def charge():
    """Loops while the weapon charges: a brightening ring drawn inwards."""
    name = "charge_glow"
    a = Armature(name, f"armature/effect/{name}0.plist")
    a.bone("root")
    a.bone("glow", "root", z=0, displays=[pic(name, "glow")])
    a.bone("ring", "root", z=1, displays=[pic(name, "ring")])
    a.bone("core", "root", z=2, displays=[pic(name, "core")])
    m = a.move("play", 16, True, ease=EASE_LINEAR)
    m.key("ring", 0, sx=1.6, sy=1.6, op=0).key("ring", 4, op=220).key("ring", 16, sx=0.3, sy=0.3, op=0)
    m.key("glow", 0, sx=0.9, sy=0.9).key("glow", 8, sx=1.1, sy=1.1).key("glow", 16, sx=0.9, sy=0.9)
    m.key("core", 0, rot=0).key("core", 16, rot=90)
    a.settle_displays()
    return a


def buff_glow(name, rising):
    """Loops over a fighter: a glow with `rising` bits climbing through it."""
    a = Armature(name, f"armature/buff/{name}0.plist")
    a.bone("root")
    a.bone("glow", "root", z=0, displays=[pic(name, "glow")])
    a.bone("emblem", "root", z=1, displays=[pic(name, "emblem")])
    for i in range(rising):
        a.bone(f"bit{i + 1}", "root", x=-30 + 30 * i, y=-30, z=2, displays=[pic(name, "bit")])
    m = a.move("play", 24, True, ease=EASE_SINE_IN_OUT)
    m.key("glow", 0, sx=0.9, sy=0.9, op=200).key("glow", 12, sx=1.05, sy=1.05, op=255)
    m.key("glow", 24, sx=0.9, sy=0.9, op=200)
    m.key("emblem", 0, y=0, rot=-4).key("emblem", 12, y=4, rot=4).key("emblem", 24, y=0, rot=-4)
    for i in range(rising):
        b = f"bit{i + 1}"
        m.key(b, 0, y=-12 * i, op=255, ease=EASE_LINEAR).key(b, 24, y=60 - 12 * i, op=0)
    a.settle_displays()
    return a


def projectile(name):
    a = Armature(name, f"armature/bullet/{name}0.plist")
    a.bone("root")
    a.bone("trail", "root", z=0, displays=[pic(name, "trail")])
    a.bone("body", "root", z=1, displays=[pic(name, "body")])
    m = a.move("fly", 8, True, ease=EASE_LINEAR)
    m.key("trail", 0, sx=1.0, op=230).key("trail", 4, sx=0.8, op=170).key("trail", 8, sx=1.0, op=230)
    if name in ("mortar_shell", "cannon_ball", "airship_bomb"):
        m.key("body", 0, rot=0).key("body", 8, rot=0)
    a.settle_displays()
    return a


def build():
    out = [(f"bullet/{n}", projectile(n)) for n in PROJECTILES]
    out += [(f"effect/{n}", burst(n)) for n in BURSTS]
    out += [("effect/mortar_smoke", smoke()), ("effect/frost_beam", beam()), ("effect/charge_glow", charge())]
    out += [("buff/scorch", buff_glow("scorch", 3)), ("buff/frost_lock", buff_glow("frost_lock", 2))]
    return out
