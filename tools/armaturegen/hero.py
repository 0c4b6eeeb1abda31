"""The hero armature "zhujue": a gunslinger on the wagon bed.

Drawn facing right around the hip joint (y up, feet at -150, hat top near
+214); the root bone mirrors her, because the carriage that carries her in
battle is mirrored once more, so she faces the enemies there. Part pictures
come from tools/assetgen/recipes/fighters.cpp, whose joint table (ArmPose)
matches NEAR_ARM and FAR_ARM here.
"""

from armature import (Armature, EASE_BACK_OUT, EASE_CUBIC_OUT, EASE_LINEAR, EASE_QUAD_OUT,
                      EASE_SINE_IN_OUT, EASE_STEP, frame)

P = "zhujue/"

# Arm poses: (name, elbow, wrist) from the shoulder pivot. One rigid picture
# each; the fist and whatever it holds sit at the wrist.
NEAR_ARM = [
    ("shoulder", (18, -28), (34, 6)),
    ("reach", (40, -10), (78, -6)),
    ("hip", (4, -46), (38, -56)),
    ("raise", (22, 36), (30, 78)),
    ("hang", (4, -44), (10, -86)),
    ("low", (30, -32), (66, -46)),
    ("back", (-34, -14), (-62, 6)),
]
FAR_ARM = [
    ("forend", (34, -26), (76, 6)),
    ("brace", (18, -42), (54, -48)),
    ("hang", (-2, -44), (2, -86)),
    ("hat", (30, 30), (44, 72)),
    ("mouth", (40, -6), (30, 38)),
    ("reach", (40, -10), (78, -6)),
]
NEAR = {name: (i, wrist) for i, (name, _, wrist) in enumerate(NEAR_ARM)}
FAR = {name: (i, wrist) for i, (name, _, wrist) in enumerate(FAR_ARM)}

# Weapon displays by the weapon records' "ModelIndex": picture and muzzle
# (where shots start) in the weapon bone's space, the grip at its origin.
WEAPONS = [
    ("weapon_trail_rifle.png", (150, 12)),
    ("weapon_prairie_mortar.png", (104, 10)),
    ("weapon_brimstone_sprayer.png", (110, 10)),
    ("weapon_six_shooter.png", (56, 13)),
    ("weapon_scattergun.png", (132, 13)),
    ("weapon_frost_lance.png", (144, 0)),
]

# How each weapon skill's "CastAction" holds its weapon: arm poses, the
# weapon's turn (clockwise degrees; negative points up), the head's tilt, the
# kick of a shot and whether the muzzle flashes.
HOLDS = {
    "attack_rifle": dict(model=0, near="shoulder", far="forend", rot=0, head=6, kick=7, frames=8, flash=1.0),
    "attack_mortar": dict(model=1, near="hip", far="brace", rot=-28, head=-2, kick=10, frames=16, flash=1.6),
    "attack_spray": dict(model=2, near="hip", far="brace", rot=-6, head=0, kick=0, frames=6, flash=0),
    "attack_pistol": dict(model=3, near="reach", far="reach", rot=0, head=2, kick=12, frames=6, flash=0.7),
    "attack_shotgun": dict(model=4, near="shoulder", far="forend", rot=0, head=6, kick=11, frames=10, flash=1.3),
    "attack_lance": dict(model=5, near="reach", far="hang", rot=-4, head=0, kick=0, frames=12, flash=0),
}

SHOULDER = (6, 84)      # both arms hang from here, in body space
NECK = (4, 98)          # head, hat and ponytail turn about here
# At rest she carries the weapon at her side, muzzle down: the setup pose's
# box (the node's content box) then stays round her, and the buff glows the
# game hangs at the box's edge stay over her head.
IDLE_NEAR = "hang"
IDLE_WEAPON_ROT = 80    # the weapon's setup turn
HEAD_BONES = ("head", "hat", "hair")
NEAR_BONES = ("arm2", "hand2")
FAR_BONES = ("arm1", "hand1")


def build():
    a = Armature("zhujue", "armature/moxing/zhujue0.plist")
    rest_wrist = NEAR[IDLE_NEAR][1]
    a.bone("root", sx=-1)
    a.bone("crotch", "root", z=7, displays=[frame(P + "crotch.png")])
    a.bone("leg1", "root", x=-6, rot=7, z=1, displays=[frame(P + "leg_far.png")])
    a.bone("leg2", "root", x=6, rot=-5, z=6, displays=[frame(P + "leg_near.png")])
    a.bone("coat", "crotch", x=-6, y=20, z=0, displays=[frame(P + "coat.png")])
    a.bone("belt", "crotch", y=22, z=8, displays=[frame(P + "belt.png")])
    a.bone("body", "crotch", y=22, z=9, displays=[frame(P + "body.png")])
    a.bone("hair", "body", x=NECK[0], y=NECK[1], z=2, displays=[frame(P + "hair.png")])
    a.bone("scarf2", "body", x=-2, y=92, z=3, displays=[frame(P + "scarf_tail.png")])
    a.bone("arm1", "body", x=SHOULDER[0], y=SHOULDER[1], z=4,
           displays=[frame(P + f"arm_far_{n}.png") for n, _, _ in FAR_ARM], display=FAR["hang"][0])
    a.bone("hand1", "body", x=SHOULDER[0], y=SHOULDER[1], z=5,
           displays=[frame(P + "fist_far.png", *w) for _, _, w in FAR_ARM], display=FAR["hang"][0])
    a.bone("scarf1", "body", x=14, y=94, z=11, displays=[frame(P + "scarf_knot.png")])
    a.bone("head", "body", x=NECK[0], y=NECK[1], z=12, displays=[frame(P + "head.png")])
    a.bone("hat", "body", x=NECK[0], y=NECK[1], z=13, displays=[frame(P + "hat.png")])
    a.bone("cigar", "head", x=27, y=28, z=14, displays=[frame(P + "cigar.png"), frame(P + "cigar_lit.png")])
    a.bone("smoke", "head", x=46, y=30, z=15, displays=[frame(P + "smoke.png")], display=-1)
    a.bone("arm2", "body", x=SHOULDER[0], y=SHOULDER[1], z=18,
           displays=[frame(P + f"arm_near_{n}.png") for n, _, _ in NEAR_ARM], display=NEAR[IDLE_NEAR][0])
    a.bone("hand2", "body", x=SHOULDER[0], y=SHOULDER[1], z=19,
           displays=[frame(P + "fist_near.png", *w) for _, _, w in NEAR_ARM], display=NEAR[IDLE_NEAR][0])
    a.bone("weapon", "hand2", x=rest_wrist[0], y=rest_wrist[1], rot=IDLE_WEAPON_ROT, z=16,
           displays=[frame(P + name) for name, _ in WEAPONS])
    rifle_muzzle = WEAPONS[0][1]
    a.bone("firepos1", "weapon", x=rifle_muzzle[0], y=rifle_muzzle[1])
    a.bone("firepos2", "weapon", x=rifle_muzzle[0], y=rifle_muzzle[1])
    a.bone("flash", "firepos2", z=20, displays=[frame(P + "flash.png")], display=-1)
    a.bone("sabre", "hand2", x=rest_wrist[0], y=rest_wrist[1], z=17, displays=[frame(P + "sabre.png")], display=-1)

    walk(a)
    smok(a)
    victory(a)
    dead(a)
    for name, hold in HOLDS.items():
        aim(a, name, hold)
        attack(a, name, hold)
    superskills(a)
    # The weapon's display belongs to the game (the weapon's "ModelIndex").
    a.settle_displays(skip=("weapon",))
    return a


# --- pose helpers ------------------------------------------------------------

def arms(m, at, near=None, far=None, nrot=0, frot=0, ease=None):
    """Puts the near and/or far arm in a named pose, turned about the shoulder."""
    extra = {} if ease is None else {"ease": ease}
    if near is not None:
        m.keys_for(NEAR_BONES, at, d=NEAR[near][0], rot=nrot, **extra)
    if far is not None:
        m.keys_for(FAR_BONES, at, d=FAR[far][0], rot=frot, **extra)


def held(m, bone, at, near, rot, dx=0, dy=0, ease=None, **more):
    """Places a bone carried by the near fist (weapon, sabre) at that pose's
    wrist with an absolute turn `rot`."""
    wrist = NEAR[near][1]
    setup = NEAR[IDLE_NEAR][1]
    base_rot = IDLE_WEAPON_ROT if bone == "weapon" else 0
    extra = {} if ease is None else {"ease": ease}
    m.key(bone, at, x=wrist[0] + dx - setup[0], y=wrist[1] + dy - setup[1], rot=rot - base_rot, **extra, **more)


def muzzle(m, at, model):
    """Both cast bones at the muzzle of display `model`, whichever hand the
    weapon record names."""
    mx, my = WEAPONS[model][1]
    rx, ry = WEAPONS[0][1]
    m.keys_for(("firepos1", "firepos2"), at, x=mx - rx, y=my - ry)


def head_tilt(m, at, rot, ease=None):
    extra = {} if ease is None else {"ease": ease}
    m.keys_for(HEAD_BONES, at, rot=rot, **extra)


# --- movements ---------------------------------------------------------------

def walk(a):
    """Riding: she sways with the wagon, scarf, coat tail and ponytail in the wind."""
    m = a.move("walk", 24, True, duration_to=6)
    for at, y in ((0, 0), (6, -3), (12, 0), (18, -3), (24, 0)):
        m.key("crotch", at, y=y)
        m.keys_for(("leg1", "leg2"), at, y=y * 0.3)
    for at, r in ((0, 0), (12, 1.5), (24, 0)):
        m.key("body", at, rot=r)
    for at, r in ((0, 0), (6, 1.5), (12, -1), (18, 1.5), (24, 0)):
        head_tilt(m, at, r)
    for at, r in ((0, 0), (4, -9), (8, 3), (12, -7), (16, 4), (20, -8), (24, 0)):
        m.key("scarf2", at, rot=r)
    for at, r in ((0, 0), (6, 7), (12, 2), (18, 8), (24, 0)):
        m.key("coat", at, rot=r)
    for at, r in ((0, 0), (8, 5), (16, -2), (24, 0)):
        m.key("hair", at, rot=r)
    for at, r in ((0, 0), (12, 2), (24, 0)):
        m.keys_for(NEAR_BONES, at, rot=r)
        m.keys_for(FAR_BONES, at, rot=-r)


def smok(a):
    """The idle smoke: a hand to the cigarillo, a long draw, a puff of smoke."""
    m = a.move("smok", 72, True, duration_to=6)
    # The far arm swings up to the mouth and back, changing pictures on the way.
    arms(m, 0, far="hang", ease=EASE_SINE_IN_OUT)
    arms(m, 5, far="hang", frot=-45, ease=EASE_STEP)
    arms(m, 6, far="brace", frot=-12, ease=EASE_LINEAR)
    arms(m, 9, far="brace", frot=-40, ease=EASE_STEP)
    arms(m, 10, far="mouth", frot=18, ease=EASE_QUAD_OUT)
    arms(m, 14, far="mouth")
    arms(m, 28, far="mouth")
    arms(m, 30, far="mouth", frot=18, ease=EASE_STEP)
    arms(m, 31, far="brace", frot=-40, ease=EASE_LINEAR)
    arms(m, 34, far="brace", frot=-12, ease=EASE_STEP)
    arms(m, 35, far="hang", frot=-45, ease=EASE_SINE_IN_OUT)
    arms(m, 42, far="hang")
    m.key("cigar", 0, d=0).key("cigar", 15, d=1).key("cigar", 27, d=0)
    for at, r in ((0, 0), (12, 0), (18, -6), (27, -6), (34, 0), (72, 0)):
        head_tilt(m, at, r)
    for at, r, sy in ((0, 0, 1), (18, -1.5, 1.03), (30, 0, 1), (72, 0, 1)):
        m.key("body", at, rot=r, sy=sy)
    m.key("smoke", 0, d=-1, ease=EASE_STEP)
    m.key("smoke", 34, d=0, x=0, y=0, sx=0.4, sy=0.4, op=220, ease=EASE_QUAD_OUT)
    m.key("smoke", 62, d=0, x=26, y=74, sx=1.9, sy=1.9, op=0, ease=EASE_STEP)
    m.key("smoke", 63, d=-1)
    for at, r in ((0, 0), (20, 3), (44, -2), (72, 0)):
        m.key("scarf2", at, rot=r)
        m.key("coat", at, rot=r * 0.6)
    # The weapon rests at the hip, breathing with her.
    for at, r in ((0, 0), (36, 2), (72, 0)):
        m.keys_for(NEAR_BONES, at, rot=r)


def victory(a):
    """Weapon raised overhead, hat tipped with the other hand; the last pose holds."""
    m = a.move("victory", 36, False, duration_to=6)
    arms(m, 0, near=IDLE_NEAR, far="hang", ease=EASE_SINE_IN_OUT)
    arms(m, 3, near=IDLE_NEAR, nrot=-60, ease=EASE_STEP)
    arms(m, 4, near="hip", nrot=-50, ease=EASE_STEP)
    arms(m, 5, near="raise", nrot=20, ease=EASE_BACK_OUT)
    arms(m, 10, near="raise")
    arms(m, 36, near="raise")
    held(m, "weapon", 0, IDLE_NEAR, IDLE_WEAPON_ROT, ease=EASE_SINE_IN_OUT)
    # The weapon turns with the fist it sits in; these are its turns in that fist.
    held(m, "weapon", 3, IDLE_NEAR, IDLE_WEAPON_ROT, ease=EASE_STEP)
    held(m, "weapon", 4, "hip", 0, ease=EASE_STEP)
    held(m, "weapon", 5, "raise", -60, ease=EASE_BACK_OUT)
    held(m, "weapon", 10, "raise", -78)
    held(m, "weapon", 36, "raise", -78)
    arms(m, 6, far="hang", frot=-40, ease=EASE_STEP)
    arms(m, 7, far="hat", frot=10, ease=EASE_QUAD_OUT)
    arms(m, 11, far="hat")
    arms(m, 24, far="hat", ease=EASE_STEP)
    arms(m, 25, far="hang", frot=-30, ease=EASE_SINE_IN_OUT)
    arms(m, 32, far="hang")
    for at, x, y, r in ((0, 0, 0, 0), (8, 0, 0, 0), (12, -4, 14, -12), (22, -4, 14, -12), (26, 0, 0, 0)):
        m.key("hat", at, x=x, y=y, rot=r)
    for at, y in ((0, 0), (8, 6), (12, 0), (36, 0)):
        m.key("crotch", at, y=y)
        m.keys_for(("leg1", "leg2"), at, y=y)
    for at, r in ((0, 0), (8, -5), (14, -3), (36, -3)):
        m.key("body", at, rot=r)
    for at, r in ((0, 0), (10, -8), (36, -4)):
        m.keys_for(("head", "hair"), at, rot=r)
    for at, r in ((0, 0), (8, -10), (16, 4), (24, -6), (36, -2)):
        m.key("scarf2", at, rot=r)


def dead(a):
    """Hit: she reels back and slumps down on the wagon bed, the hat flies off."""
    m = a.move("dead", 30, False, duration_to=4, ease=EASE_QUAD_OUT)
    for at, y, r in ((0, 0, 0), (6, 4, 0), (16, -100, 0), (30, -100, 0)):
        m.key("crotch", at, y=y, rot=r)
    for at, y, r1, r2 in ((0, 0, 0, 0), (6, 4, -4, 4), (16, -100, -58, -68), (30, -100, -55, -64)):
        m.key("leg1", at, y=y, rot=r1)
        m.key("leg2", at, y=y, rot=r2)
    for at, r in ((0, 0), (6, -22), (16, -30), (30, -34)):
        m.key("body", at, rot=r)
    for at, r in ((0, 0), (6, -12), (16, 26), (30, 30)):
        m.keys_for(("head", "hair"), at, rot=r)
    for at, x, y, r, op in ((0, 0, 0, 0, 255), (6, -8, 30, -30, 255), (18, -90, -150, -120, 255),
                            (24, -100, -170, -130, 0), (30, -100, -170, -130, 0)):
        m.key("hat", at, x=x, y=y, rot=r, op=op)
    arms(m, 0, near=IDLE_NEAR, far="hang")
    arms(m, 6, near=IDLE_NEAR, far="hang", nrot=-30, frot=-40)
    arms(m, 16, near="hang", far="hang", nrot=18, frot=22)
    arms(m, 30, near="hang", far="hang", nrot=22, frot=26)
    held(m, "weapon", 0, IDLE_NEAR, IDLE_WEAPON_ROT)
    held(m, "weapon", 6, IDLE_NEAR, IDLE_WEAPON_ROT - 40)
    held(m, "weapon", 16, "hang", 78)
    for at, r in ((0, 0), (8, -20), (16, 10), (30, 14)):
        m.key("scarf2", at, rot=r)
        m.key("coat", at, rot=-r)
    m.key("cigar", 0, d=0, rot=0).key("cigar", 16, rot=25)


def aim(a, name, hold):
    """The aim pose of a weapon ("<CastAction>_pre"), held while the player aims."""
    m = a.move(name + "_pre", 24, True, duration_to=3)
    for at, sway in ((0, 0), (12, 1), (24, 0)):
        arms(m, at, near=hold["near"], far=hold["far"], nrot=-sway, frot=-sway)
        held(m, "weapon", at, hold["near"], hold["rot"])
        muzzle(m, at, hold["model"])
        head_tilt(m, at, hold["head"])
        m.key("body", at, rot=hold["head"] * 0.3 + sway * 0.5)
    for at, r in ((0, 0), (6, -6), (12, 2), (18, -5), (24, 0)):
        m.key("scarf2", at, rot=r)
    for at, r in ((0, 0), (12, 5), (24, 0)):
        m.key("coat", at, rot=r)


def attack(a, name, hold):
    """One shot of a weapon (its "CastAction"): the kick and the recovery.
    Played once; automatic weapons loop it while they fire."""
    n = hold["frames"]
    m = a.move(name, n, False, duration_to=0, ease=EASE_QUAD_OUT)
    kick = hold["kick"]
    body = hold["head"] * 0.3
    if name == "attack_spray":
        # The sprayer shudders while it pours fire.
        for at, r in ((0, 0), (2, -1.5), (4, 1), (6, 0)):
            arms(m, at, near=hold["near"], far=hold["far"], nrot=r, frot=r)
            held(m, "weapon", at, hold["near"], hold["rot"], dx=-abs(r))
            muzzle(m, at, hold["model"])
            head_tilt(m, at, hold["head"])
            m.key("body", at, rot=body)
        return
    if name == "attack_lance":
        # A short thrust that sends the ice shard off.
        for at, dx, r in ((0, 0, 0), (3, 14, -3), (6, 14, -3), (12, 0, 0)):
            arms(m, at, near=hold["near"], far=hold["far"], nrot=r, frot=r * 0.5)
            held(m, "weapon", at, hold["near"], hold["rot"], dx=dx)
            muzzle(m, at, hold["model"])
            head_tilt(m, at, hold["head"])
            m.key("body", at, rot=body + r)
        return
    # Firearms: flash at the muzzle, the muzzle kicks up, the body rocks back.
    recover = max(2, n // 2)
    for at, r, dx in ((0, 0, 0), (1, -kick, -kick * 0.6), (recover, -kick * 0.25, -1), (n, 0, 0)):
        arms(m, at, near=hold["near"], far=hold["far"], nrot=r, frot=r)
        held(m, "weapon", at, hold["near"], hold["rot"], dx=dx)
        muzzle(m, at, hold["model"])
        head_tilt(m, at, hold["head"] + r * 0.3)
        m.key("body", at, rot=body + r * 0.35)
    if kick >= 10:
        for at, x in ((0, 0), (1, -6), (recover, -2), (n, 0)):
            m.key("crotch", at, x=x)
    f = hold["flash"]
    m.key("flash", 0, d=0, sx=f * 0.7, sy=f * 0.7, op=255, ease=EASE_LINEAR)
    m.key("flash", 1, d=0, sx=f * 1.2, sy=f, op=220, ease=EASE_LINEAR)
    m.key("flash", 2, d=0, sx=f * 1.3, sy=f * 0.6, op=0, ease=EASE_STEP)
    m.key("flash", 3, d=-1)
    for at, r in ((0, 0), (2, -6), (n, 0)):
        m.key("scarf2", at, rot=r)


def superskills(a):
    """The blade: "superskill0" is the guard between cuts (played again when a
    cut ends), "superskill1".."superskill4" are the four cuts in turn."""
    def blade(m, n):
        # The gun is put away and the sabre drawn for every frame of the movement.
        m.key("weapon", 0, op=0).key("weapon", n, op=0)
        m.key("sabre", 0, d=0)

    m = a.move("superskill0", 12, False, duration_to=2)
    blade(m, 12)
    for at, r in ((0, 0), (6, -6), (12, 0)):
        arms(m, at, near="raise", far="reach", nrot=r * 0.5, frot=r * 0.3)
        held(m, "sabre", at, "raise", -150 + r)
        m.key("body", at, rot=4 + r * 0.2)
        head_tilt(m, at, 4)

    cuts = {
        # overhead cut: from high behind to low in front
        "superskill1": [(0, "raise", -150, 0, 0), (2, "raise", -90, -20, 4), (3, "reach", -30, 0, 8),
                        (5, "low", 30, 0, 12), (10, "low", 36, 0, 10)],
        # sweeping slash: from behind to straight ahead
        "superskill2": [(0, "back", 180, 0, -6), (2, "back", 150, -15, -2), (3, "reach", 10, 0, 4),
                        (5, "reach", -8, 0, 8), (10, "reach", -4, 0, 6)],
        # rising cut: from low in front to high
        "superskill3": [(0, "low", 40, 0, 10), (2, "low", 0, -20, 6), (3, "reach", -40, 0, 0),
                        (5, "raise", -110, 0, -6), (10, "raise", -120, 0, -4)],
        # lunge: pulled back at the hip, then thrust
        "superskill4": [(0, "hip", -10, 0, -6), (3, "hip", -10, 10, -8), (4, "reach", -6, 0, 10),
                        (6, "reach", -4, 0, 12), (10, "reach", -4, 0, 8)],
    }
    for name, keys in cuts.items():
        m = a.move(name, 10, False, duration_to=1, ease=EASE_CUBIC_OUT)
        blade(m, 10)
        for i, (at, pose, sabre_rot, arm_rot, lean) in enumerate(keys):
            # Picture changes land on keyframes; hold the old one until then.
            nxt = keys[i + 1][1] if i + 1 < len(keys) else pose
            ease = EASE_STEP if nxt != pose else None
            arms(m, at, near=pose, far="reach", nrot=arm_rot, frot=-lean * 0.5, ease=ease)
            held(m, "sabre", at, pose, sabre_rot, ease=ease)
            m.key("body", at, rot=lean)
            head_tilt(m, at, lean * 0.5)
            lunge = 14 if name == "superskill4" and at >= 4 else (-8 if name == "superskill4" else lean * 0.6)
            m.key("crotch", at, x=lunge)
            m.keys_for(("leg1", "leg2"), at, x=lunge * 0.5)
        for at, r in ((0, 0), (3, -12), (6, 6), (10, 0)):
            m.key("scarf2", at, rot=r)
            m.key("coat", at, rot=-r * 0.8)
