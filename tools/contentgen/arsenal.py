#!/usr/bin/env python3
"""Writes the arsenal's design records: content/data/weapons.json,
skills.json, buffs.json, items.json and equipment.json.

    tools/contentgen/arsenal.py [CONTENT_DIR]

Six weapons, each with ten levels of its own skill; six items; six pieces of
equipment with ten levels of buffs; the enemies' attack skills and the buffs
every hit deals through content/lua/init.lua. The numbers live here, in
tables per weapon, so a level curve is one line to change; rerun the script
and commit the files (the output is deterministic). docs/campaign.md
describes how each weapon plays.
"""

import json
import os
import sys

LEVELS = 10


def lerp(a, b, level):
    """The value at `level` (1..10) on a straight line from a to b."""
    return a + (b - a) * (level - 1) / (LEVELS - 1)


def ilerp(a, b, level):
    return int(round(lerp(a, b, level)))


def real(x):
    """Float fields must be JSON reals: a JSON integer there is ignored."""
    return float(round(x, 2))


ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"]


def prices(first, factor):
    """Upgrade prices: row 0 is the level a weapon starts at (free); row L
    is what the upgrade from level L costs, growing a little faster than the
    stage bonuses."""
    out = [0]
    for level in range(2, LEVELS + 1):
        out.append(int(round(first * factor * (level - 1) ** 1.35 / 50.0)) * 50)
    return out


# ---------------------------------------------------------------------------
# Buffs
# ---------------------------------------------------------------------------

def damage_buff(sn, name, script, extra=(), light="", time=100):
    effects = [{"BuffEffectType": 10, "ValueType": 1, "value": 0, "LuaScript": script}]
    effects += list(extra)
    b = {"sn": sn, "ShowName": name}
    if light:
        b["ContinueLightEffect"] = light
    b.update({"IsForever": 2, "Continuetime": time, "BuffEffect": effects})
    return b


def slow(percent, chance=100):
    e = {"BuffEffectType": 1, "ValueType": 2, "value": percent}
    if chance != 100:
        e["Probability"] = chance
    return e


def freeze(chance=100):
    e = {"BuffEffectType": 2, "ValueType": 1, "value": 0}
    if chance != 100:
        e["Probability"] = chance
    return e


def hit_buffs():
    return [
        damage_buff(42001, "Rifle Wound", "damage_bullet"),
        damage_buff(42002, "Shell Blast", "damage_blast"),
        # Burning oil slows half of the targets it touches by a fifth.
        damage_buff(42003, "Scorch", "damage_fire", [slow(20, 50)], "buff/scorch", 1500),
        # The frost flask: a sure freeze.
        {"sn": 42004, "ShowName": "Frost Lock", "ContinueLightEffect": "buff/frost_lock", "IsForever": 2,
         "Continuetime": 2500, "BuffEffect": [freeze(), {"BuffEffectType": 10, "ValueType": 1, "value": 0,
                                                         "LuaScript": "damage_frost"}]},
        {"sn": 42005, "ShowName": "Battle Fury", "ContinueLightEffect": "gongji_g", "IsForever": 2,
         "Continuetime": 12000, "BuffEffect": [{"BuffEffectType": 3, "ValueType": 2, "value": 30}]},
        {"sn": 42006, "ShowName": "Iron Skin", "ContinueLightEffect": "fangyu_g", "IsForever": 2,
         "Continuetime": 12000, "BuffEffect": [{"BuffEffectType": 4, "ValueType": 2, "value": 50}]},
        {"sn": 42007, "ShowName": "Second Wind", "ContinueLightEffect": "jiaxue_g", "IsForever": 2,
         "Continuetime": 8000, "BuffEffect": [{"BuffEffectType": 5, "ValueType": 2, "value": 15},
                                              {"BuffEffectType": 7, "ValueType": 2, "value": 2,
                                               "IntervalTime": 1000}]},
        {"sn": 42008, "ShowName": "Field Dressing", "ContinueLightEffect": "jiaxue_g", "IsForever": 2,
         "Continuetime": 500, "BuffEffect": [{"BuffEffectType": 5, "ValueType": 1, "value": 250}]},
        damage_buff(42014, "Pistol Wound", "damage_enemy_shot"),
        damage_buff(42015, "Drone Blast", "damage_enemy_blast"),
        damage_buff(42016, "Cannon Hit", "damage_enemy_blast"),
        # An enemy's frost shot: a short freeze.
        damage_buff(42017, "Frostbite", "damage_frost", [freeze()], "buff/frost_lock", 1000),
        damage_buff(42025, "Repeater Wound", "damage_rapid"),
        damage_buff(42026, "Buckshot Wound", "damage_buckshot"),
        # The lance's beam: a chill that slows, with a chance to freeze that
        # grows with the lance's level (the three buffs below).
        damage_buff(42027, "Frost Bite I", "damage_frost", [slow(30), freeze(25)], "buff/frost_lock", 1500),
        damage_buff(42028, "Frost Bite II", "damage_frost", [slow(40), freeze(40)], "buff/frost_lock", 1800),
        damage_buff(42029, "Frost Bite III", "damage_frost", [slow(50), freeze(60)], "buff/frost_lock", 2200),
        # The hot sprayers: a sure, stronger slow.
        damage_buff(42030, "Hellfire", "damage_fire", [slow(35, 80)], "buff/scorch", 1800),
        # Every battle gives the hero this through skill 50130: she catches her
        # breath, one percent of her hit points every two seconds.
        {"sn": 42031, "ShowName": "Frontier Grit", "IsForever": 1, "Continuetime": 0,
         "BuffEffect": [{"BuffEffectType": 7, "ValueType": 2, "value": 1, "IntervalTime": 2000}]},
        {"sn": 42032, "ShowName": "Snake Oil", "ContinueLightEffect": "jiaxue_g", "IsForever": 2,
         "Continuetime": 10000, "BuffEffect": [{"BuffEffectType": 7, "ValueType": 2, "value": 4,
                                                "IntervalTime": 1000}]},
        {"sn": 42033, "ShowName": "Tin Shield", "ContinueLightEffect": "fangyu_g", "IsForever": 2,
         "Continuetime": 12000, "BuffEffect": [{"BuffEffectType": 4, "ValueType": 1, "value": 40}]},
        {"sn": 42034, "ShowName": "Firewater", "ContinueLightEffect": "gongji_g", "IsForever": 2,
         "Continuetime": 12000, "BuffEffect": [{"BuffEffectType": 3, "ValueType": 2, "value": 50},
                                               {"BuffEffectType": 6, "ValueType": 2, "value": 20}]},
    ]


# Equipment: (sn, name, icon, unlock stage, unlock price, first upgrade price,
# effects as (type, value type, value at level 1, value at level 10), text).
EQUIPMENT = [
    (44001, "Leather Duster", "leather_duster", 30045, 1500, 500, [(4, 1, 5, 34)], "Defence +{0}"),
    (44002, "Hawkeye Goggles", "hawkeye_goggles", 30037, 4000, 700, [(11, 2, 8, 40)], "Damage to fliers +{0}%"),
    (44003, "Sharpshooter Gloves", "sharpshooter_gloves", 30041, 5000, 900, [(3, 1, 4, 30)], "Attack +{0}"),
    (44004, "Buffalo Bandolier", "buffalo_bandolier", 30048, 6000, 1000, [(12, 2, 8, 40)],
     "Damage to ground enemies +{0}%"),
    (44005, "Steel Breastplate", "steel_breastplate", 30046, 8000, 1200, [(4, 1, 14, 60)], "Defence +{0}"),
    (44006, "Lucky Horseshoe", "lucky_horseshoe", 30050, 10000, 1400,
     [(3, 1, 3, 20), (11, 2, 5, 20), (12, 2, 5, 20)], "Attack +{0}, damage to all enemies +{1}%"),
]

EQUIP_BUFF_BASE = 42100  # 42101..42160: piece i (from 0), level L -> 42100 + 10 i + L


def equipment():
    pieces, buffs = [], []
    for i, (sn, name, icon, unlock, price, first, effects, text) in enumerate(EQUIPMENT):
        rows = []
        money = prices(first, 1.0)
        for level in range(1, LEVELS + 1):
            bsn = EQUIP_BUFF_BASE + 10 * i + level
            values = [ilerp(a, b, level) for (_, _, a, b) in effects]
            buffs.append({"sn": bsn, "ShowName": f"{name} {ROMAN[level - 1]}", "IsForever": 1,
                          "BuffEffect": [{"BuffEffectType": t, "ValueType": vt, "value": v}
                                         for (t, vt, _, _), v in zip(effects, values)]})
            rows.append({"level": level, "buff": bsn, "money": money[level - 1],
                         "effect_explain": text.format(*values)})
        pieces.append({"sn": sn, "ShowName": name, "IconPath": f"icon/equip/{icon}.png", "Slots": 1,
                       "EquipmentUnlockPrice": price, "UnlockRound": unlock, "EquipmentLevel": rows})
    return pieces, buffs


# ---------------------------------------------------------------------------
# Weapons
# ---------------------------------------------------------------------------

def skill(sn, name, text, tips, level, **fields):
    s = {"sn": sn, "ShowName": name, "hurt_effect_text": text, "Tips": tips, "Level": level}
    s.update(fields)
    return s


def child(model, scale, orbit, speed, length, width, distance, **more):
    c = {"Model": model, "ModelScale": real(scale), "OrbitType": orbit, "Speed": speed,
         "Distance": distance, "Length": length, "Width": width}
    c.update(more)
    c.setdefault("HitPoint", 1)
    return c


def rifle(level):
    """Straight shots: one fast round; a second from level 4, a third at 10;
    rounds pierce from level 7."""
    count = 1 if level < 4 else (2 if level < 10 else 3)
    pierce = 0 if level < 7 else ilerp(20, 35, level)
    extra = {"Deflection": 3, "Count": count} if count > 1 else {}
    if pierce:
        extra["PunctureProbability"] = pierce
    text = {1: "A single fast round.", 4: "Two rounds with every shot.", 7: "Two rounds that may pierce.",
            10: "Three piercing rounds with every shot."}
    tip = {1: "Keep your finger down to fire again and again.", 4: "The pair spreads a little.",
           7: "Line the raiders up.", 10: "Nothing on the road stands in front of it long."}
    key = max(k for k in text if k <= level)
    return skill(41000 + level, f"Rifle Shot {ROMAN[level - 1]}",
                 text[key], tip[key], level,
                 DoubleDamageProbability=real(lerp(5, 14, level)), FocusTargetType=2, CastAction="attack_rifle",
                 HitLightEffect="effect/spark_hit", HitLightEffectScale=0.6, CastAudioEffect="sound/shot.wav",
                 HitAudioEffect="sound/hit.wav", Distance=ilerp(900, 1100, level), CoolDown=ilerp(350, 250, level),
                 BUFF=42001,
                 ChildObject=child("bullet/rifle_round", 0.5, 1, ilerp(1200, 1500, level), 24, 8,
                                   ilerp(1000, 1200, level), **extra))


def mortar(level):
    """Ballistic shells: lobbed along the aim, falling under gravity, they
    burst where they land or on the first enemy they touch."""
    return skill(41010 + level, f"Mortar Lob {ROMAN[level - 1]}",
                 f"A shell that arcs and bursts {ilerp(90, 170, level)} wide.",
                 "Aim above a group: the shell drops onto it." if level < 5 else
                 "Shells burst on landing, so a near miss still hurts.", level,
                 DoubleDamageProbability=real(lerp(3, 8, level)), FocusTargetType=2, CastAction="attack_mortar",
                 ReadyTime=100, IsCastShake=1, HitLightEffect="effect/shell_blast",
                 HitLightEffectScale=real(lerp(0.9, 1.6, level)), CastAudioEffect="sound/mortar.wav",
                 HitAudioEffect="sound/explosion.wav", IsHitShake=1, Distance=1200,
                 CoolDown=ilerp(1300, 900, level), BUFF=42002,
                 ChildObject=child("bullet/mortar_shell", lerp(0.6, 0.9, level), 2, ilerp(720, 820, level), 30, 30,
                                   1400, IsBoom=1, BoomRadius=ilerp(90, 170, level)))


def repeater(level):
    """Overheating rapid fire: the six-shooter fanned as fast as the hammer
    falls; the heat bar fills while it fires and it must cool when full.

    The weapon keeps its heat as a whole number and truncates every frame's
    gain, so at 60 frames a second a velocity below 60 never moves it and
    one of 66 adds exactly 1 a frame (60 a second, with room for a frame a
    little shorter than 1/60 s). The heat bar's length sets how long it
    fires: a bigger maximum at higher levels."""
    heat_max = ilerp(150, 250, level)
    count = 1 if level < 6 else 2
    extra = {"Deflection": 4, "Count": 2} if count > 1 else {}
    return skill(41020 + level, f"Fan the Hammer {ROMAN[level - 1]}",
                 ("Rapid fire" if count == 1 else "Rapid fire, two rounds a shot") +
                 f"; overheats after {heat_max / 60:.1f} s.",
                 "Let go before the barrel glows red: an overheated gun must cool down.", level,
                 DoubleDamageProbability=real(lerp(6, 12, level)), FocusTargetType=2, CastAction="attack_pistol",
                 HitLightEffect="effect/spark_hit", HitLightEffectScale=0.45, CastAudioEffect="sound/pistol.wav",
                 HitAudioEffect="sound/hit.wav", Distance=ilerp(700, 850, level), CoolDown=ilerp(110, 80, level),
                 BUFF=42025, IsOverHeatProtect=1,
                 OverHeat={"MaxOverHeatValue": heat_max, "HeatUpVelocity": 66.0,
                           "CoolDownVelocity": 70.0 if level < 6 else 130.0},
                 ChildObject=child("bullet/pistol_round", 0.45, 1, ilerp(1100, 1300, level), 16, 6,
                                   ilerp(750, 900, level), **extra))


def sprayer(level):
    """An area sector: a cone of burning oil in front of the wagon that hits
    everything inside it and slows it."""
    radius, angle = ilerp(280, 420, level), ilerp(40, 70, level)
    return skill(41030 + level, f"Brimstone Spray {ROMAN[level - 1]}",
                 f"A {angle}-degree cone of fire that slows.",
                 "Sweep the cone across a crowd: everything inside it burns." if level < 6 else
                 "Hot oil: most of what it touches is badly slowed.", level,
                 FocusTargetType=3, CastAction="attack_spray", HitLightEffect="effect/ember_hit",
                 HitLightEffectScale=real(lerp(0.5, 0.8, level)), CastAudioEffect="sound/flame_loop.wav",
                 HitAudioEffect="sound/sizzle.wav", Distance=radius, CoolDown=ilerp(220, 160, level),
                 BUFF=42003 if level < 6 else 42030,
                 Range={"RangeType": 2, "Radius": radius, "Angle": angle, "Width": 0, "Height": 0, "TimeSpan": 300,
                        "Effect": "particle/brimstone_cone.plist", "EffectScale": real(lerp(1.0, 1.5, level))})


def scattergun(level):
    """The charge weapon: hold the aim to pack the load; a full charge throws
    the pellets faster and hits much harder."""
    count = ilerp(5, 9, level)
    full = ilerp(1200, 800, level)
    return skill(41040 + level, f"Packed Load {ROMAN[level - 1]}",
                 f"{count} pellets; a full {full / 1000:.1f}-s charge hits 2.5 times as hard.",
                 "Hold to charge, lift to fire. Deadly up close.", level,
                 DoubleDamageProbability=real(lerp(3, 8, level)), FocusTargetType=2, CastAction="attack_shotgun",
                 IsCastShake=1, HitLightEffect="effect/spark_hit", HitLightEffectScale=0.45,
                 CastAudioEffect="sound/scattergun.wav", HitAudioEffect="sound/hit.wav", IsHitShake=2,
                 Distance=ilerp(480, 600, level), CoolDown=ilerp(700, 500, level), BUFF=42026, IsCharge=1,
                 Charge={"SpeedGrowUp": ilerp(300, 450, level), "AttackGrowUp": 0, "MaxTimespan": full,
                         "Effect": "effect/charge_glow", "EffectScale": real(lerp(1.0, 1.5, level))},
                 ChildObject=child("bullet/pellet", 0.45, 1, ilerp(950, 1100, level), 10, 10,
                                   ilerp(480, 600, level), Deflection=6, Count=count,
                                   PunctureProbability=0 if level < 8 else 20))


def lance(level):
    """A beam: a line of frost from the muzzle along the aim that chills
    everything on it, and freezes some of it."""
    width, height = ilerp(600, 900, level), ilerp(50, 80, level)
    buff = 42027 if level < 4 else (42028 if level < 8 else 42029)
    chance = {42027: 25, 42028: 40, 42029: 60}[buff]
    return skill(41050 + level, f"Frost Beam {ROMAN[level - 1]}",
                 f"A {width}-long frost beam; freezes {chance}%.",
                 "Frozen enemies neither move nor attack." if level < 4 else
                 "Sweep the beam down the road while they stand frozen.", level,
                 DoubleDamageProbability=real(lerp(4, 10, level)), FocusTargetType=3, CastAction="attack_lance",
                 HitLightEffect="effect/frost_hit", HitLightEffectScale=real(lerp(0.6, 0.9, level)),
                 CastAudioEffect="sound/frost.wav", HitAudioEffect="sound/freeze.wav", Distance=width,
                 CoolDown=ilerp(1100, 700, level), BUFF=buff,
                 Range={"RangeType": 3, "Radius": 0, "Angle": 0, "Width": width, "Height": height, "TimeSpan": 400,
                        "Effect": "effect/frost_beam", "EffectScale": real(lerp(0.8, 1.1, level))})


# (sn, name, model index, muzzle effect, scale, icon, unlock stage, unlock
# price, auto fire, hand, skill maker, first upgrade price)
WEAPONS = [
    (40001, "Trail Rifle", 0, "effect/muzzle_flash", 0.8, "trail_rifle", 0, 0, 1, 0, rifle, 600),
    (40002, "Prairie Mortar", 1, "effect/mortar_smoke", 1.0, "prairie_mortar", 30045, 3000, 2, 1, mortar, 800),
    (40004, "Six-Shooter", 3, "effect/muzzle_flash", 0.5, "six_shooter", 30035, 2500, 1, 0, repeater, 700),
    (40003, "Brimstone Sprayer", 2, "effect/pilot_flame", 0.6, "brimstone_sprayer", 30039, 5000, 1, 1, sprayer, 1000),
    (40005, "Scattergun", 4, "effect/muzzle_flash", 1.1, "scattergun", 30044, 7000, 2, 0, scattergun, 1200),
    (40006, "Frost Lance", 5, "effect/frost_spark", 0.8, "frost_lance", 30049, 9000, 2, 1, lance, 1400),
]


def weapons():
    out, skills = [], []
    for sn, name, index, effect, scale, icon, unlock, price, auto, hand, maker, first in WEAPONS:
        money = prices(first, 1.0)
        rows = []
        for level in range(1, LEVELS + 1):
            s = maker(level)
            # The damage script adds a quarter of the base per level.
            s["hurt_effect_text"] += f" Damage {100 + 25 * (level - 1)}%."
            skills.append(s)
            rows.append({"Level": level, "Skill": s["sn"], "Money": money[level - 1]})
        out.append({"sn": sn, "ShowName": name, "ModelIndex": index, "CastEffect": effect,
                    "CastEffectScale": real(scale), "IconPath": f"icon/weapon/{icon}.png", "UnlockRound": unlock,
                    "IsAutoFire": auto, "WeaponHand": hand, "WeaponUnlockPrice": price, "WeaponLevelUp": rows})
    return out, skills


# ---------------------------------------------------------------------------
# Items, the hero's skills and the enemies' attacks
# ---------------------------------------------------------------------------

ITEMS = [
    (43001, "Medkit", "medkit", 41101, 300, 100),
    (43002, "Dynamite Bundle", "dynamite", 41103, 500, 150),
    (43003, "Frost Flask", "frost_flask", 41104, 700, 200),
    (43004, "Snake-Oil Tonic", "snake_oil", 41105, 400, 120),
    (43005, "Tin Shield", "tin_shield", 41106, 600, 180),
    (43006, "Firewater", "firewater", 41107, 800, 250),
]


def items():
    return [{"sn": sn, "ShowName": name, "IconPath": f"icon/item/{icon}.png", "MaxUseTime": 1, "ItemSkill": sk,
             "ItemPrice": price, "SellPrice": sell} for sn, name, icon, sk, price, sell in ITEMS]


def hero_skills():
    def self_skill(sn, name, text, tips, effect, sound, buff):
        return skill(sn, name, text, tips, 1, FocusTargetType=1, CastAction="", HitLightEffect=effect,
                     HitLightEffectScale=1.0, CastAudioEffect=sound, BUFF=buff)
    return [
        self_skill(41101, "Field Dressing", "Restores 250 hit points at once.", "Use it before the raiders close in.",
                   "effect/heal_glow", "sound/heal.wav", 42008),
        skill(41102, "Blade Storm", "Cut through every enemy on screen with your finger.",
              "Fill the power gauge to unleash it.", 1, FocusTargetType=1, CastAction="superskill0", IsCastShake=1,
              CastAudioEffect="sound/power_release.wav"),
        skill(41103, "Dynamite Blast", "Blows up everything around the wagon.", "Best when the road is crowded.", 1,
              DoubleDamageProbability=0.0, FocusTargetType=3, IsCastShake=1, HitLightEffect="effect/shell_blast",
              HitLightEffectScale=0.8, CastAudioEffect="sound/explosion.wav", HitAudioEffect="sound/explosion.wav",
              IsHitShake=1, BUFF=42002,
              Range={"RangeType": 2, "Radius": 420, "Angle": 360, "TimeSpan": 200, "Effect": "effect/dynamite_blast",
                     "EffectScale": 1.5}),
        skill(41104, "Frost Flask", "A beam of frost that freezes every enemy on it.",
              "Frozen enemies neither move nor attack.", 1, FocusTargetType=3, HitLightEffect="effect/frost_hit",
              HitLightEffectScale=0.7, CastAudioEffect="sound/frost.wav", HitAudioEffect="sound/freeze.wav",
              BUFF=42004,
              Range={"RangeType": 3, "Radius": 0, "Angle": 0, "Width": 900, "Height": 120, "TimeSpan": 1000,
                     "Effect": "effect/frost_beam", "EffectScale": 1.4}),
        self_skill(41105, "Snake-Oil Tonic", "Heals 4% of your hit points every second for 10 seconds.",
                   "Drink it early: it works slowly.", "effect/heal_glow", "sound/heal.wav", 42032),
        self_skill(41106, "Tin Shield", "Defence +40 for 12 seconds.", "Raise it when the boss takes aim.",
                   "effect/shield_flash", "sound/block.wav", 42033),
        self_skill(41107, "Firewater", "Attack +50% and a jolt of power for 12 seconds.",
                   "One swig before the boss arrives.", "effect/fire_burst", "sound/power_full.wav", 42034),
        # Added to the hero at the start of every battle.
        skill(50130, "Frontier Grit", "Catches her breath: 1% of her hit points every two seconds.",
              "Always on.", 1, FocusTargetType=1, CastAction="", BUFF=42031),
    ]


def enemy_shot(sn, name, level, ready, sound, distance, cooldown, buff, model, scale, speed, length, width,
               **more):
    return skill(sn, name, "", "", level, FocusTargetType=2, CastAction="attack", ReadyTime=ready,
                 HitLightEffect="effect/spark_hit", HitLightEffectScale=0.5, CastAudioEffect=sound,
                 HitAudioEffect="sound/hit.wav", Distance=distance, CoolDown=cooldown, BUFF=buff,
                 ChildObject=child(model, scale, 1, speed, length, width, distance + 200, CanHit=1, **more))


def enemy_cannon(sn, name, level, ready, distance, cooldown, model, scale, speed, size, radius, attack, hp,
                 effect_scale, sound="sound/cannon.wav", **more):
    return skill(sn, name, "", "", level, DoubleDamageProbability=10.0, FocusTargetType=2, CastAction="attack",
                 ReadyTime=ready, IsCastShake=1, HitLightEffect="effect/shell_blast",
                 HitLightEffectScale=real(effect_scale), CastAudioEffect=sound,
                 HitAudioEffect="sound/explosion.wav", IsHitShake=1, Distance=distance, CoolDown=cooldown,
                 BUFF=42016,
                 ChildObject=child(model, scale, 1, speed, size, size, distance + 200, IsBoom=1, BoomRadius=radius,
                                   CanHit=1, Attack=attack, HitPoint=hp, **more))


def enemy_dive(sn, name, level, effect_scale, distance):
    return skill(sn, name, "", "", level, FocusTargetType=4, CastAction="attack", IsCastShake=1,
                 HitLightEffect="effect/drone_blast", HitLightEffectScale=real(effect_scale),
                 HitAudioEffect="sound/explosion.wav", IsHitShake=1, Distance=distance, CoolDown=1000, BUFF=42015)


def enemy_skills():
    return [
        enemy_shot(41501, "Raider Pistol", 1, 300, "sound/pistol.wav", 600, 2000, 42014, "bullet/pistol_round", 0.4,
                   600, 16, 6),
        enemy_dive(41502, "Drone Dive", 1, 0.9, 90),
        enemy_cannon(41503, "Marshal Cannon", 2, 600, 700, 3400, "bullet/cannon_ball", 0.7, 450, 40, 60, 20, 60, 0.9),
        enemy_shot(41504, "Long Rifle", 1, 500, "sound/shot.wav", 900, 2600, 42014, "bullet/pistol_round", 0.5, 800,
                   18, 6),
        enemy_dive(41505, "Powder Keg", 2, 1.2, 80),
        enemy_cannon(41506, "Airship Bombs", 2, 400, 800, 3000, "bullet/airship_bomb", 0.6, 380, 30, 70, 10, 30, 0.8,
                     sound="sound/mortar.wav", Deflection=12, Count=3),
        enemy_cannon(41507, "Colossus Hammer", 3, 700, 750, 2800, "bullet/cannon_ball", 1.0, 420, 56, 100, 30, 120,
                     1.3),
        enemy_dive(41508, "Vulture Dive", 2, 1.0, 90),
        enemy_shot(41509, "Outlaw Carbine", 2, 250, "sound/pistol.wav", 650, 1700, 42014, "bullet/pistol_round",
                   0.45, 700, 16, 6),
        enemy_cannon(41510, "Steel Cannon", 3, 600, 720, 2600, "bullet/cannon_ball", 0.8, 460, 44, 70, 25, 90, 1.0),
    ]


# ---------------------------------------------------------------------------

HEADERS = {
    "weapons.json": """Weapons. Written by tools/contentgen/arsenal.py; edit the script, not this file.
Row L (from 0) of "WeaponLevelUp" is what the upgrade from level L buys; row 0
is the level a new weapon starts at. "UnlockRound" is the stage whose first
win hands the weapon over (0: owned from the start); the upgrade screen sells
it earlier for "WeaponUnlockPrice". "ModelIndex" is the display of the hero's
"weapon" bone. Each weapon plays its own way (docs/campaign.md): straight
shots, ballistic shells, overheating rapid fire, a sector, a charge, a beam.""",
    "skills.json": """Skills. Written by tools/contentgen/arsenal.py; edit the script, not this file.
"FocusTargetType": 1 acts on the owner, 2 launches projectiles, 3 strikes an
area, 4 hits the hero directly (and knocks the owner out).
41001-41060 weapon levels (10 per weapon), 411xx items and the hero's own
skills, 415xx enemy attacks, 50130 the skill every battle gives the hero.""",
    "buffs.json": """Buffs. Written by tools/contentgen/arsenal.py; edit the script, not this file.
"BuffEffectType" 10 deals the damage its "LuaScript" computes (content/lua/init.lua);
the enemy buffs (42005-42007) pass to the hero when he kills their carrier.
42101-42160 are the equipment levels: never started, the hero sums their values
(defence type 4 and attack type 3 with "ValueType" 1, air and land bonuses 11
and 12 with "ValueType" 2).""",
    "items.json": """Items: consumables that cast a skill when used in battle.
Written by tools/contentgen/arsenal.py; edit the script, not this file.""",
    "equipment.json": """Equipment. Written by tools/contentgen/arsenal.py; edit the script, not this file.
Each level names the buff whose effect values the hero sums. "UnlockRound" is
the stage whose first win hands the piece over; the upgrade screen sells it
earlier for "EquipmentUnlockPrice". The Leather Duster comes with the first
stage, so the tutorial's equipment step always finds it owned.""",
}


def dump(records, header):
    lines = ["// " + h for h in header.splitlines()]
    lines.append("[")
    lines.append(",\n".join("  " + json.dumps(r, separators=(", ", ": ")) for r in records))
    lines.append("]")
    return "\n".join(lines) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    weapon_records, weapon_skills = weapons()
    pieces, equip_buffs = equipment()
    files = {
        "weapons.json": weapon_records,
        "skills.json": weapon_skills + hero_skills() + enemy_skills(),
        "buffs.json": hit_buffs() + equip_buffs,
        "items.json": items(),
        "equipment.json": pieces,
    }
    for name, records in files.items():
        out = os.path.join(content, "data", name)
        text = dump(records, HEADERS[name])
        old = open(out).read() if os.path.exists(out) else None
        if old != text:
            with open(out, "w") as f:
                f.write(text)
            print("wrote", os.path.relpath(out, content))


if __name__ == "__main__":
    main()
