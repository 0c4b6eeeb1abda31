"""The carriage armature "mache": a buckboard wagon with an old driver and a
pair of horses, the near one chestnut, the far one bay.

Drawn facing right in carriage units (y up, the ground at -136 where the
battle's floor lies once the game scales it by 0.55 at (300, 185)); the root
bone mirrors it, the battle mirrors it back. The hero stands on the bed at
(-20, -43) as drawn, which is (20, 40) less her feet in the game's terms.
Pictures come from tools/assetgen/recipes/fighters.cpp.
"""

from armature import Armature, EASE_LINEAR, EASE_SINE_IN_OUT, EASE_QUAD_OUT, frame

P = "mache/"

GROUND = -136
HORSES = {"horse1": (222, -28), "horse2": (238, -18)}  # near horse lower, far horse further on
# Bones of one horse, relative to its group bone: (name suffix, x, y, z offset, picture)
HORSE_PARTS = [
    ("leg_f1", 34, -6, 0, "leg_front_far.png"),
    ("leg_h1", -54, -8, 0, "leg_hind_far.png"),
    ("tail", -64, 22, 1, "tail.png"),
    ("body", 0, 0, 2, "body.png"),
    ("leg_f2", 40, -6, 3, "leg_front_near.png"),
    ("leg_h2", -48, -8, 3, "leg_hind_near.png"),
    ("head", 46, 24, 4, "head.png"),
]
TROT = 12  # frames per stride


# The game places the hero at (20, 40) and her hit-point bar at (0, 170) in
# the carriage node's own space, whose origin is the bottom-left corner of
# the node's content box: the box of the setup pose's pictures. So the setup
# pose shows only "mount", an empty picture whose box puts her hips (40 above
# its bottom) 82 above the bed and the bar (170 above) over her hat; every
# movement shows the wagon instead from its first frame.
MOUNT_SIZE = 40
BED_TOP = -43
HERO_HIPS_ABOVE_FEET = 82.5  # 150 hero units at the hero's scale of 0.55


def build():
    a = Armature("mache", "armature/moxing/mache0.plist")
    a.bone("root", sx=-1)
    mount_bottom = BED_TOP + HERO_HIPS_ABOVE_FEET - 40
    a.bone("mount", "root", x=-MOUNT_SIZE / 2, y=mount_bottom + MOUNT_SIZE / 2, displays=[frame(P + "mount.png")])
    a.bone("body", "root", x=-30, y=-58, z=1, displays=[frame(P + "bed.png")])
    # The old man is a head shorter than the hero standing behind him.
    a.bone("driver", "body", x=84, y=43, sx=0.88, sy=0.88, z=2, displays=[frame(P + "driver.png")])
    a.bone("driver_head", "driver", x=4, y=56, z=3, displays=[frame(P + "driver_head.png")])
    for horse, base_z in (("horse2", 4), ("horse1", 10)):
        hx, hy = HORSES[horse]
        a.bone(horse, "root", x=hx, y=hy)
        for suffix, x, y, dz, pic in HORSE_PARTS:
            a.bone(f"{horse}_{suffix}", horse, x=x, y=y, z=base_z + dz, displays=[frame(P + f"{horse}_{pic}")])
        if horse == "horse2":
            a.bone("pole", "root", x=60, y=-80, z=9, displays=[frame(P + "pole.png")])
    a.bone("traces", "root", x=176, y=-34, z=15, displays=[frame(P + "traces.png")])
    a.bone("wheel_front", "root", x=40, y=GROUND + 40, z=16, displays=[frame(P + "wheel_front.png")])
    a.bone("wheel_rear", "root", x=-95, y=GROUND + 51, z=17, displays=[frame(P + "wheel_rear.png")])
    a.bone("driver_arm", "driver", x=6, y=48, z=18, displays=[frame(P + "driver_arm.png")])
    a.bone("reins", "driver_arm", x=37, y=-8, z=19, displays=[frame(P + "reins.png")])
    a.bone("smoke1", "body", x=-40, y=30, z=20, displays=[frame(P + "smoke.png")], display=-1)
    a.bone("smoke2", "body", x=40, y=20, z=21, displays=[frame(P + "smoke.png")], display=-1)
    stand(a)
    walk(a)
    dead(a)
    for b in a.bones.values():
        if b.displays and b.name != "mount" and not b.name.startswith("smoke"):
            b.display = -1
            for m in a.movements:
                m.keys.setdefault(b.name, {}).setdefault(0, {}).setdefault("d", 0)
    for m in a.movements:
        m.key("mount", 0, d=-1)
    a.settle_displays()
    return a


def legs(horse):
    return [f"{horse}_{s}" for s in ("leg_f1", "leg_f2", "leg_h1", "leg_h2")]


def trot_pose(t, front):
    """A leg of the trot at stride time t (frames, 0..12): planted, it sweeps
    back; lifted and shortened, it swings forward again."""
    fwd, back = (-22, 14) if front else (-14, 22)
    t %= TROT
    if t <= 6:
        return fwd + (back - fwd) * t / 6, 1.0
    if t <= 9:
        return back + ((fwd + back) / 2 - 4 - back) * (t - 6) / 3, 1.0 - 0.16 * (t - 6) / 3
    return (fwd + back) / 2 - 4 + (fwd - (fwd + back) / 2 + 4) * (t - 9) / 3, 0.84 + 0.16 * (t - 9) / 3


def trot_leg(m, bone, phase, front, length):
    for at in range(0, length + 1, 3):
        r, sy = trot_pose(at + phase, front)
        m.key(bone, at, rot=r, sy=sy, ease=EASE_LINEAR)


def walk(a):
    """On the move: wheels roll, the wagon rocks on its springs, the horses trot."""
    m = a.move("walk", 24, True, ease=EASE_SINE_IN_OUT, duration_to=4)
    # 12 and 10 spokes: 90 and 144 degrees a second bring the spokes back
    # where they started, so the loop has no seam.
    m.key("wheel_rear", 0, rot=0, ease=EASE_LINEAR).key("wheel_rear", 24, rot=90)
    m.key("wheel_front", 0, rot=0, ease=EASE_LINEAR).key("wheel_front", 24, rot=144)
    for at, y, r in ((0, 0, 0), (6, -2.5, 0.5), (12, 0, 0), (18, -2.5, -0.5), (24, 0, 0)):
        m.key("body", at, y=y, rot=r)
    for at, r in ((0, 0), (6, 2), (12, 0), (18, 2), (24, 0)):
        m.key("driver_head", at, rot=r)
        m.key("driver_arm", at, rot=-r)
        m.key("reins", at, rot=r * 0.3)
    for horse, lag in (("horse1", 0), ("horse2", 3)):
        f1, f2, h1, h2 = legs(horse)
        # Diagonal pairs move together: near fore with far hind, far fore with near hind.
        trot_leg(m, f2, lag, True, 24)
        trot_leg(m, h1, lag, False, 24)
        trot_leg(m, f1, lag + 6, True, 24)
        trot_leg(m, h2, lag + 6, False, 24)
        for at in range(0, 25, 3):
            up = 3 if ((at + lag) // 3) % 2 else 0
            m.key(horse, at, y=up)
        for at in range(0, 25, 6):
            nod = 4 if ((at + lag) // 6) % 2 else -2
            m.key(f"{horse}_head", at, rot=nod)
        for at, r in ((0, 0), (8, 8), (16, -4), (24, 0)):
            m.key(f"{horse}_tail", at, rot=r if horse == "horse1" else -r)
    m.key("traces", 0, rot=0).key("traces", 6, y=1.5).key("traces", 12, y=0).key("traces", 18, y=1.5).key("traces", 24, y=0)


def stand(a):
    """Halted: the horses shift, one lowers its head and stamps; tails swish."""
    m = a.move("stand", 48, True, ease=EASE_SINE_IN_OUT, duration_to=6)
    for at, r in ((0, 0), (10, 0), (18, 16), (32, 16), (40, 0), (48, 0)):
        m.key("horse1_head", at, rot=r)
    for at, r in ((0, 0), (12, -4), (24, 0), (36, -4), (48, 0)):
        m.key("horse2_head", at, rot=r)
    for at, r, sy in ((0, 0, 1), (26, 0, 1), (29, -12, 0.86), (32, 0, 1), (48, 0, 1)):
        m.key("horse2_leg_f2", at, rot=r, sy=sy)
    for horse, keys in (("horse1", ((0, 0), (8, 10), (16, -6), (24, 4), (32, 0), (48, 0))),
                        ("horse2", ((0, 4), (12, 0), (28, 0), (36, 10), (44, -6), (48, 4)))):
        for at, r in keys:
            m.key(f"{horse}_tail", at, rot=r)
        for at, sy in ((0, 1), (24, 1.02), (48, 1)):
            m.key(f"{horse}_body", at, sy=sy)
    for at, r in ((0, 0), (24, -3), (48, 0)):
        m.key("driver_head", at, rot=r)
    for at, y in ((0, 0), (24, 1), (48, 0)):
        m.key("driver", at, y=y)


def dead(a):
    """The wreck: the horses down, the wagon sagging on a broken front wheel,
    smoke drifting up. The pose holds; the smoke loops."""
    m = a.move("dead", 48, True, ease=EASE_QUAD_OUT, duration_to=8)
    still = (0, 48)
    for at in still:
        m.key("body", at, y=-6, rot=-5)
        m.key("wheel_front", at, y=-14, rot=30, sy=0.9)
        m.key("wheel_rear", at, rot=4)
        m.key("driver", at, x=-6, y=-8, rot=-12)
        m.key("driver_head", at, rot=34)
        m.key("driver_arm", at, rot=50)
        m.key("reins", at, rot=-6, op=200)
        for horse in HORSES:
            # Lying down: the belly on the ground, legs folded under, head low.
            m.key(horse, at, y=-80, rot=3)
            f1, f2, h1, h2 = legs(horse)
            m.keys_for((f1, f2), at, rot=-84, sy=0.32)
            m.keys_for((h1, h2), at, rot=84, sy=0.32)
            m.key(f"{horse}_head", at, rot=52)
            m.key(f"{horse}_tail", at, rot=-24)
        m.key("traces", at, y=-52, rot=-6)
        m.key("pole", at, y=-30, rot=2)
    # Two puffs half a loop apart: each rises, swells and fades.
    puff = {"start": dict(x=0, y=0, sx=0.5, sy=0.5, op=0), "seen": dict(x=4, y=12, sx=0.8, sy=0.8, op=210),
            "mid": dict(x=12, y=51, sx=1.4, sy=1.4, op=105), "gone": dict(x=20, y=90, sx=2.0, sy=2.0, op=0)}
    for at, state in ((0, "start"), (8, "seen"), (40, "gone"), (48, "gone")):
        m.key("smoke1", at, d=0, ease=EASE_LINEAR, **puff[state])
    for at, state, ease in ((0, "mid", EASE_LINEAR), (16, "gone", -1), (24, "start", EASE_LINEAR),
                            (32, "seen", EASE_LINEAR), (48, "mid", EASE_LINEAR)):
        m.key("smoke2", at, d=0, ease=ease, **puff[state])
