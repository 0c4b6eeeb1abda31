"""The enemies' armatures: four rigs dressed eleven ways.

- "lean" walkers: the raider, the outlaw and the canyon sharpshooter;
- "heavy" walkers: the iron deputy, the iron and steel marshals and the
  scrap colossus (bosses);
- fliers: the buzzard and vulture drones;
- the powder mule, and the airship.

Every enemy faces left (the game mirrors it when it walks right) and has the
movements the battle plays: "stand" and "walk" loop; "attack", "hit", "dead"
and "dead_physics" play once (the end of "attack" sends the enemy back to
standing, the end of a death movement fades it out). Pictures come from
tools/assetgen/recipes/enemies.cpp, drawn around the joints below; the two
files must change together.
"""

from armature import Armature, EASE_LINEAR, EASE_QUAD_OUT, EASE_SINE_IN_OUT, frame

# Joints in armature units, y up, facing left. Origin at the hip for walkers.
LEAN = {"hip": 7, "neck": 80, "shoulder_back": (10, 70), "shoulder_front": (-8, 68), "leg": 104}
HEAVY = {"hip": 16, "neck": 100, "shoulder_back": (26, 86), "shoulder_front": (-24, 84), "leg": 96}

# name -> (rig, muzzle of the front arm's weapon relative to its shoulder)
WALKERS = {
    "dust_raider": (LEAN, (-92, -6)),
    "raider_outlaw": (LEAN, (-112, -4)),
    "canyon_sharpshooter": (LEAN, (-138, -2)),
    "iron_deputy": (HEAVY, (-118, -12)),
    "iron_marshal": (HEAVY, (-128, -12)),
    "steel_marshal": (HEAVY, (-140, -12)),
    "scrap_colossus": (HEAVY, (-150, -16)),
}
FLIERS = ["buzzard_drone", "vulture_drone"]


def sheet(name):
    return f"armature/enemy/{name}0.plist"


def pic(name, part):
    return frame(f"{name}/{part}.png")


def death(m, bone, fall_rot, drop, duration):
    """Topples `bone` over and fades it out at the end."""
    m.key(bone, 0, rot=0, y=0)
    m.key(bone, duration // 3, rot=fall_rot * 0.6, y=drop * 0.3, ease=EASE_QUAD_OUT)
    m.key(bone, duration * 2 // 3, rot=fall_rot, y=drop)
    m.key(bone, duration, rot=fall_rot, y=drop, op=0)


def flash_keys(m, at):
    m.key("flash", 0, op=0, sx=0.4, sy=0.4)
    m.key("flash", at, op=0, sx=0.4, sy=0.4, ease=EASE_LINEAR)
    m.key("flash", at + 1, op=255, sx=1.1, sy=1.1, ease=EASE_LINEAR)
    m.key("flash", at + 4, op=0, sx=1.4, sy=1.4)
    m.key("flash", m.duration, op=0)


def walker(name):
    rig, muzzle = WALKERS[name]
    a = Armature(name, sheet(name))
    hip, neck, leg = rig["hip"], rig["neck"], rig["leg"]
    sb, sf = rig["shoulder_back"], rig["shoulder_front"]
    a.bone("root")
    a.bone("leg_back", "root", x=hip, z=1, displays=[pic(name, "leg_back")])
    a.bone("body", "root", z=3, displays=[pic(name, "body")])
    a.bone("arm_back", "body", x=sb[0], y=sb[1], z=2, displays=[pic(name, "arm_back")])
    a.bone("head", "body", y=neck, z=4, displays=[pic(name, "head")])
    a.bone("leg_front", "root", x=-hip, z=5, displays=[pic(name, "leg_front")])
    a.bone("arm_front", "body", x=sf[0], y=sf[1], z=7, displays=[pic(name, "arm_front")])
    a.bone("flash", "arm_front", x=muzzle[0], y=muzzle[1], z=8, displays=[pic(name, "flash")])
    heavy = rig is HEAVY

    m = a.move("stand", 36, True)
    m.key("body", 0, y=0).key("body", 18, y=-2).key("body", 36, y=0)
    m.key("head", 0, rot=0).key("head", 18, rot=-3).key("head", 36, rot=0)
    m.key("arm_front", 0, rot=0).key("arm_front", 18, rot=2).key("arm_front", 36, rot=0)
    m.key("flash", 0, op=0)

    stride = 20 if heavy else 16
    m = a.move("walk", stride, True, ease=EASE_SINE_IN_OUT)
    swing = 18 if heavy else 26
    half = stride // 2
    for b, sign in (("leg_front", 1), ("leg_back", -1)):
        m.key(b, 0, rot=swing * sign).key(b, half, rot=-swing * sign).key(b, stride, rot=swing * sign)
    m.key("body", 0, y=0, rot=-3 if not heavy else -1).key("body", half // 2, y=4).key("body", half, y=0)
    m.key("body", half + half // 2, y=4).key("body", stride, y=0, rot=-3 if not heavy else -1)
    m.key("arm_back", 0, rot=-12).key("arm_back", half, rot=12).key("arm_back", stride, rot=-12)
    m.key("flash", 0, op=0)

    m = a.move("attack", 18 if heavy else 12, False, ease=EASE_QUAD_OUT)
    fire = 8 if heavy else 5
    kick = 14 if heavy else 20
    m.key("arm_front", 0, rot=0).key("arm_front", fire, rot=-4)
    m.key("arm_front", fire + 1, rot=kick).key("arm_front", m.duration, rot=0)
    m.key("body", 0, rot=0, x=0).key("body", fire, rot=-4, x=-2).key("body", fire + 2, rot=5, x=4)
    m.key("body", m.duration, rot=0, x=0)
    flash_keys(m, fire)

    m = a.move("hit", 8, False, ease=EASE_QUAD_OUT)
    m.key("body", 0, rot=0, x=0).key("body", 2, rot=-10, x=6).key("body", 8, rot=0, x=0)
    m.key("head", 0, rot=0).key("head", 2, rot=-14).key("head", 8, rot=0)
    m.key("flash", 0, op=0)

    m = a.move("dead", 30, False, ease=EASE_QUAD_OUT)
    # Knocked backwards, away from the wagon on the left.
    death(m, "root", 80, -(leg * 0.55), 30)
    m.key("arm_front", 0, rot=0).key("arm_front", 10, rot=-40).key("arm_front", 30, rot=-50)
    m.key("head", 0, rot=0).key("head", 12, rot=-20)
    m.key("flash", 0, op=0)

    m = a.move("dead_physics", 24, False, ease=EASE_QUAD_OUT)
    for b, r in (("arm_front", 60), ("arm_back", -50), ("leg_front", 30), ("leg_back", -30), ("head", -25)):
        m.key(b, 0, rot=0).key(b, 8, rot=r).key(b, 24, rot=r * 0.8)
    m.key("root", 0, op=255).key("root", 18, op=255).key("root", 24, op=0)
    m.key("flash", 0, op=0)
    a.settle_displays()
    return a


def flier(name):
    a = Armature(name, sheet(name))
    a.bone("root")
    a.bone("wing_back", "root", x=14, y=10, z=1, displays=[pic(name, "wing_back")])
    a.bone("tail", "root", x=40, y=2, z=2, displays=[pic(name, "tail")])
    a.bone("body", "root", z=3, displays=[pic(name, "body")])
    a.bone("wing_front", "root", x=6, y=8, z=4, displays=[pic(name, "wing_front")])
    a.bone("rotor", "root", x=0, y=34, z=5, displays=[pic(name, "rotor")])
    a.bone("flash", "root", x=-40, y=-16, z=6, displays=[pic(name, "flash")])

    def flap(m, period, amount):
        for at in range(0, m.duration + 1, period):
            up = (at // period) % 2 == 0
            m.key("wing_front", at, rot=-amount if up else amount * 0.6)
            m.key("wing_back", at, rot=amount if up else -amount * 0.6)
        for at in range(0, m.duration + 1, 2):
            m.key("rotor", at, sx=1.0 if (at // 2) % 2 == 0 else 0.25, ease=EASE_LINEAR)

    m = a.move("stand", 24, True)
    flap(m, 6, 20)
    m.key("root", 0, y=0).key("root", 12, y=6).key("root", 24, y=0)
    m.key("flash", 0, op=0)
    m = a.move("walk", 16, True)
    flap(m, 4, 26)
    m.key("body", 0, rot=-6).key("body", 8, rot=-3).key("body", 16, rot=-6)
    m.key("flash", 0, op=0)
    m = a.move("attack", 16, False, ease=EASE_QUAD_OUT)
    flap(m, 4, 30)
    m.key("root", 0, rot=0).key("root", 6, rot=-25).key("root", 16, rot=0)
    flash_keys(m, 8)
    m = a.move("hit", 8, False, ease=EASE_QUAD_OUT)
    m.key("root", 0, rot=0, x=0).key("root", 2, rot=15, x=8).key("root", 8, rot=0, x=0)
    m.key("flash", 0, op=0)
    for mv in ("dead", "dead_physics"):
        m = a.move(mv, 24, False, ease=EASE_QUAD_OUT)
        m.key("root", 0, rot=0, op=255).key("root", 12, rot=200, op=255).key("root", 24, rot=400, op=0)
        m.key("wing_front", 0, rot=0).key("wing_front", 6, rot=50)
        m.key("wing_back", 0, rot=0).key("wing_back", 6, rot=-40)
        m.key("rotor", 0, sx=1)
        m.key("flash", 0, op=0)
    a.settle_displays()
    return a


def mule():
    name = "powder_mule"
    a = Armature(name, sheet(name))
    a.bone("root")
    for leg, x, z in (("leg_h2", 46, 1), ("leg_f2", -44, 2)):
        a.bone(leg, "root", x=x, y=-6, z=z, displays=[pic(name, "leg_far")])
    a.bone("tail", "root", x=70, y=18, z=3, displays=[pic(name, "tail")])
    a.bone("body", "root", z=4, displays=[pic(name, "body")])
    a.bone("head", "body", x=-62, y=22, z=5, displays=[pic(name, "head")])
    a.bone("pack", "body", x=8, y=34, z=6, displays=[pic(name, "pack")])
    for leg, x, z in (("leg_h1", 52, 7), ("leg_f1", -38, 8)):
        a.bone(leg, "root", x=x, y=-8, z=z, displays=[pic(name, "leg_near")])
    a.bone("flash", "pack", x=-6, y=34, z=9, displays=[pic(name, "flash")])

    m = a.move("stand", 36, True)
    m.key("head", 0, rot=0).key("head", 18, rot=-8).key("head", 36, rot=0)
    m.key("tail", 0, rot=0).key("tail", 12, rot=18).key("tail", 36, rot=0)
    m.key("flash", 0, op=160, sx=0.5, sy=0.5).key("flash", 18, op=255, sx=0.7, sy=0.7)
    m.key("flash", 36, op=160, sx=0.5, sy=0.5)
    m = a.move("walk", 12, True, ease=EASE_SINE_IN_OUT)
    for leg, sign in (("leg_f1", 1), ("leg_h2", 1), ("leg_f2", -1), ("leg_h1", -1)):
        m.key(leg, 0, rot=24 * sign).key(leg, 6, rot=-24 * sign).key(leg, 12, rot=24 * sign)
    m.key("body", 0, y=0).key("body", 3, y=5).key("body", 6, y=0).key("body", 9, y=5).key("body", 12, y=0)
    m.key("head", 0, rot=4).key("head", 6, rot=-4).key("head", 12, rot=4)
    m.key("flash", 0, op=220, sx=0.6, sy=0.6)
    m = a.move("attack", 14, False, ease=EASE_QUAD_OUT)
    # Rears up as the kegs go off.
    m.key("body", 0, rot=0).key("body", 6, rot=-18).key("body", 14, rot=0)
    m.key("leg_f1", 0, rot=0).key("leg_f1", 6, rot=-40).key("leg_f1", 14, rot=0)
    m.key("leg_f2", 0, rot=0).key("leg_f2", 6, rot=-30).key("leg_f2", 14, rot=0)
    m.key("flash", 0, op=255, sx=0.6, sy=0.6).key("flash", 6, op=255, sx=3.0, sy=3.0)
    m.key("flash", 14, op=0, sx=3.5, sy=3.5)
    m = a.move("hit", 8, False, ease=EASE_QUAD_OUT)
    m.key("body", 0, rot=0, x=0).key("body", 2, rot=6, x=6).key("body", 8, rot=0, x=0)
    m.key("head", 0, rot=0).key("head", 2, rot=16).key("head", 8, rot=0)
    m.key("flash", 0, op=220, sx=0.6, sy=0.6)
    for mv in ("dead", "dead_physics"):
        m = a.move(mv, 28, False, ease=EASE_QUAD_OUT)
        death(m, "root", -90 if mv == "dead" else -180, -40, 28)
        for leg in ("leg_f1", "leg_f2", "leg_h1", "leg_h2"):
            m.key(leg, 0, rot=0).key(leg, 10, rot=35)
        m.key("flash", 0, op=0)
    a.settle_displays()
    return a


def airship():
    name = "thunderbird"
    a = Armature(name, sheet(name))
    a.bone("root")
    a.bone("fin", "root", x=150, y=40, z=1, displays=[pic(name, "fin")])
    a.bone("envelope", "root", y=30, z=2, displays=[pic(name, "envelope")])
    a.bone("gondola", "root", y=-46, z=3, displays=[pic(name, "gondola")])
    a.bone("propeller", "root", x=112, y=-46, z=4, displays=[pic(name, "propeller")])
    a.bone("flash", "gondola", x=-20, y=-26, z=5, displays=[pic(name, "flash")])

    def spin(m, step):
        for at in range(0, m.duration + 1, step):
            m.key("propeller", at, sy=1.0 if (at // step) % 2 == 0 else 0.2, ease=EASE_LINEAR)

    m = a.move("stand", 48, True)
    spin(m, 2)
    m.key("root", 0, y=0, rot=0).key("root", 24, y=8, rot=1.5).key("root", 48, y=0, rot=0)
    m.key("flash", 0, op=0)
    m = a.move("walk", 32, True)
    spin(m, 2)
    m.key("root", 0, y=0, rot=-2).key("root", 16, y=6, rot=0).key("root", 32, y=0, rot=-2)
    m.key("flash", 0, op=0)
    m = a.move("attack", 18, False, ease=EASE_QUAD_OUT)
    spin(m, 2)
    m.key("gondola", 0, y=0).key("gondola", 6, y=-8).key("gondola", 18, y=0)
    flash_keys(m, 6)
    m = a.move("hit", 10, False, ease=EASE_QUAD_OUT)
    m.key("root", 0, rot=0).key("root", 3, rot=5).key("root", 10, rot=0)
    m.key("flash", 0, op=0)
    for mv in ("dead", "dead_physics"):
        m = a.move(mv, 48, False, ease=EASE_QUAD_OUT)
        m.key("root", 0, rot=0, y=0, op=255).key("root", 24, rot=-14, y=-60, op=255)
        m.key("root", 48, rot=-28, y=-160, op=0)
        m.key("envelope", 0, sy=1).key("envelope", 30, sy=0.8)
        m.key("propeller", 0, sy=1)
        m.key("flash", 0, op=0)
    a.settle_displays()
    return a


def build():
    """(path under armature/, Armature) for every enemy."""
    out = [(f"enemy/{n}", walker(n)) for n in WALKERS]
    out += [(f"enemy/{n}", flier(n)) for n in FLIERS]
    out += [("enemy/powder_mule", mule()), ("enemy/thunderbird", airship())]
    return out
