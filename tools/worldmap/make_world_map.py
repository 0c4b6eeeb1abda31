#!/usr/bin/env python3
"""Writes content/map/world.tmx, the world map of the campaign.

The map is a Tiled 1.x orthogonal map, 96 x 20 tiles of 32 px (3072 x 640,
three screens and a bit wide), with two CSV tile layers ("ground": land and
water; "detail": roads, bridges, trees, rocks, towns) over one embedded
tileset "world_tiles.png" of 8 columns, and the object group "object" with one
point object per stage (the marker's centre). The road between the stages is
drawn from the stage links below, so the tiles and the markers always agree.

Everything is deterministic: the same script writes the same bytes. Run it
from anywhere; it reads the stage names from content/data/scenes.json.

    python3 tools/worldmap/make_world_map.py [OUT.tmx]

docs/campaign.md describes the tiles and the road.
"""

import json
import math
import random
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WIDTH, HEIGHT, TILE = 96, 20, 32
COLUMNS = 8

# --- tileset: local id -> (name, kind) ---------------------------------------
TILES = [
    ("grass", "ground"), ("grass_flowers", "ground"), ("sand", "ground"), ("sand_pebbles", "ground"),
    ("red_clay", "ground"), ("cracked_clay", "ground"), ("alpine_grass", "ground"), ("snow", "ground"),
    ("deep_water", "water"), ("shallow_water", "water"), ("riverbank", "ground"), ("dirt", "ground"),
    ("pine", "forest"), ("cottonwood", "forest"), ("cactus", "plant"), ("sagebrush", "plant"),
    ("mountain", "mountain"), ("snow_peak", "mountain"), ("mesa", "mountain"), ("hoodoos", "rock"),
    ("boulders", "rock"), ("hills", "rock"), ("town", "landmark"), ("fort", "landmark"),
    ("mine", "landmark"), ("water_tower", "landmark"), ("bridge_ew", "bridge"), ("bridge_ns", "bridge"),
    ("camp", "landmark"), ("bones", "plant"), ("reeds", "plant"), ("dead_tree", "plant"),
]
# Roads: 32 + mask, with the arms the tile connects: north 1, east 2, south 4, west 8.
ROAD_BASE = 32
NORTH, EAST, SOUTH, WEST = 1, 2, 4, 8
for mask in range(16):
    arms = "".join(n for bit, n in ((NORTH, "n"), (EAST, "e"), (SOUTH, "s"), (WEST, "w")) if mask & bit)
    TILES.append(("road_" + (arms or "patch"), "road"))
ID = {name: i for i, (name, _) in enumerate(TILES)}

# --- the campaign: sn -> (column, row from the top), and the links ----------
STAGES = [
    # sn, column, row, next0, next1
    (30045, 3, 11, 30035, 0),
    (30035, 8, 12, 30036, 0),
    (30036, 16, 10, 30037, 30038),
    (30037, 22, 5, 30039, 0),
    (30038, 22, 15, 30039, 0),
    (30039, 28, 10, 30040, 0),
    (30040, 34, 12, 30041, 0),
    (30041, 40, 9, 30042, 30043),
    (30042, 46, 4, 30044, 0),
    (30043, 46, 15, 30044, 0),
    (30044, 53, 10, 30046, 0),
    (30046, 59, 12, 30047, 30048),
    (30047, 65, 6, 30049, 0),
    (30048, 65, 16, 30049, 0),
    (30049, 71, 11, 30050, 0),
    (30050, 78, 13, 30051, 0),
    (30051, 84, 9, 30052, 0),
    (30052, 91, 11, 0, 0),
]
# Landmarks drawn just above a stage's marker (the label sits below it).
LANDMARKS = {30045: "town", 30039: "town", 30041: "water_tower", 30044: "town", 30048: "mine",
             30049: "fort", 30050: "camp", 30052: "fort"}
MARKER = {"normal": "map/marker_normal.png", "selected": "map/marker_selected.png",
          "disabled": "map/marker_disabled.png"}


def stage_names():
    text = (ROOT / "content/data/scenes.json").read_text(encoding="utf-8")
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return {record["sn"]: record["ShowName"] for record in json.loads(text)}


# --- terrain ------------------------------------------------------------------

def region(col, row):
    """prairie, desert, badlands or mountains, with wavy borders."""
    for name, base, phase in (("prairie", 25, 0.0), ("desert", 51, 1.7), ("badlands", 76, 3.1)):
        if col < base + round(1.6 * math.sin(row * 0.55 + phase)):
            return name
    return "mountains"


def inside_ellipse(col, row, cx, cy, rx, ry):
    return ((col - cx) / rx) ** 2 + ((row - cy) / ry) ** 2


def water_at(col, row):
    """None, 'deep' or 'shallow'."""
    river1 = 12 + round(1.2 * math.sin(row * 0.45))
    if col == river1:
        return "deep"
    if abs(col - river1) == 1:
        return "shallow"
    river2 = 87 + round(math.sin(row * 0.5 + 1.0))
    if col == river2:
        return "deep"
    if col == river2 + 1:
        return "shallow"
    for cx, cy, rx, ry in ((5.5, 3.0, 4.2, 2.3), (37.0, 17.2, 2.6, 1.5)):
        d = inside_ellipse(col, row, cx, cy, rx, ry)
        if d <= 0.45:
            return "deep"
        if d <= 1.0:
            return "shallow"
    return None


def build_ground(rng):
    ground = [[0] * WIDTH for _ in range(HEIGHT)]
    water = [[water_at(c, r) for c in range(WIDTH)] for r in range(HEIGHT)]
    for r in range(HEIGHT):
        for c in range(WIDTH):
            if water[r][c]:
                ground[r][c] = ID["deep_water"] if water[r][c] == "deep" else ID["shallow_water"]
                continue
            reg = region(c, r)
            roll = rng.random()
            if reg == "prairie":
                near_water = any(water[rr][cc] for rr in range(max(0, r - 1), min(HEIGHT, r + 2))
                                 for cc in range(max(0, c - 1), min(WIDTH, c + 2)))
                tile = "riverbank" if near_water else ("grass_flowers" if roll < 0.12 else "grass")
            elif reg == "desert":
                tile = "sand_pebbles" if roll < 0.14 else "sand"
            elif reg == "badlands":
                tile = "cracked_clay" if roll < 0.18 else "red_clay"
            else:
                snowline = 1 + (c - 76) // 5
                tile = "snow" if r < snowline or r >= HEIGHT - snowline // 2 else "alpine_grass"
            ground[r][c] = ID[tile]
    return ground, water


# --- roads ----------------------------------------------------------------------

def road_path(a, b, water):
    """Cells from a to b: east along a's row, north or south at a bend column,
    east along b's row. The bend avoids water, so bridges only run east-west."""
    (c1, r1), (c2, r2) = a, b
    if r1 == r2:
        return [(c, r1) for c in range(c1, c2 + 1)]
    step = 1 if r2 > r1 else -1
    mid = (c1 + c2) // 2
    candidates = sorted(range(c1 + 1, c2), key=lambda c: (abs(c - mid), c))
    for bend in candidates:
        vertical = [(bend, r) for r in range(r1, r2 + step, step)]
        if all(water[r][c] is None for c, r in vertical):
            return ([(c, r1) for c in range(c1, bend)] + vertical + [(c, r2) for c in range(bend + 1, c2 + 1)])
    raise SystemExit(f"no dry bend between {a} and {b}")


def build_roads(water):
    pos = {sn: (c, r) for sn, c, r, _, _ in STAGES}
    masks = {}

    def link(p, q):
        dc, dr = q[0] - p[0], q[1] - p[1]
        bit = {(1, 0): (EAST, WEST), (-1, 0): (WEST, EAST), (0, 1): (SOUTH, NORTH), (0, -1): (NORTH, SOUTH)}[(dc, dr)]
        masks[p] = masks.get(p, 0) | bit[0]
        masks[q] = masks.get(q, 0) | bit[1]

    for sn, _, _, n0, n1 in STAGES:
        for nxt in (n0, n1):
            if nxt:
                cells = road_path(pos[sn], pos[nxt], water)
                for p, q in zip(cells, cells[1:]):
                    link(p, q)
    return masks


# --- details --------------------------------------------------------------------

def build_detail(rng, ground, water, roads):
    detail = [[0] * WIDTH for _ in range(HEIGHT)]
    for (c, r), mask in roads.items():
        if water[r][c]:
            if mask not in (EAST | WEST, NORTH | SOUTH):
                raise SystemExit(f"a road turns on the water at column {c}, row {r}")
            detail[r][c] = ID["bridge_ew"] if mask == EAST | WEST else ID["bridge_ns"]
        else:
            detail[r][c] = ROAD_BASE + mask

    def near_road(c, r, reach):
        return any((cc, rr) in roads for rr in range(r - reach, r + reach + 1) for cc in range(c - reach, c + reach + 1))

    # Keep the marker, its label below and a ring around them clear.
    reserved = set()
    for _, sc, sr, _, _ in STAGES:
        for rr in range(sr - 1, sr + 3):
            for cc in range(sc - 2, sc + 3):
                reserved.add((cc, rr))

    for sn, name in LANDMARKS.items():
        _, sc, sr, _, _ = next(s for s in STAGES if s[0] == sn)
        for cc, rr in ((sc, sr - 2), (sc - 1, sr - 2), (sc + 1, sr - 2), (sc, sr - 3)):
            if 0 <= rr and water[rr][cc] is None and (cc, rr) not in roads:
                detail[rr][cc] = ID[name]
                reserved.add((cc, rr))
                break

    for r in range(HEIGHT):
        for c in range(WIDTH):
            roll = rng.random()
            if detail[r][c] or water[r][c] or (c, r) in reserved or near_road(c, r, 1):
                continue
            reg = region(c, r)
            edge = r <= 2 or r >= HEIGHT - 3
            by_water = any(water[rr][cc] for rr in range(max(0, r - 2), min(HEIGHT, r + 3))
                           for cc in range(max(0, c - 2), min(WIDTH, c + 3)))
            if reg == "prairie":
                table = ([("reeds", 0.25), ("cottonwood", 0.35)] if by_water else
                         [("cottonwood", 0.06), ("pine", 0.06), ("hills", 0.05), ("boulders", 0.015)])
            elif reg == "desert":
                table = ([("reeds", 0.3), ("cottonwood", 0.25)] if by_water else
                         [("cactus", 0.08), ("sagebrush", 0.05), ("mesa", 0.04 if edge else 0.01),
                          ("boulders", 0.02), ("bones", 0.01)])
            elif reg == "badlands":
                table = [("mesa", 0.12 if edge else 0.04), ("hoodoos", 0.05), ("boulders", 0.03),
                         ("sagebrush", 0.02), ("dead_tree", 0.01)]
            else:
                peak = "snow_peak" if ground[r][c] == ID["snow"] else "mountain"
                table = ([(peak, 0.55), ("pine", 0.15)] if edge else
                         [("pine", 0.2), ("boulders", 0.03), (peak, 0.03)])
            for name, chance in table:
                if roll < chance:
                    detail[r][c] = ID[name]
                    break
                roll -= chance
    return detail


# --- writing ----------------------------------------------------------------------

def gids(layer, empty_is_zero):
    # Ground tiles are all real tiles; detail 0 means "nothing here".
    out = []
    for row in layer:
        out.append(",".join(str(0 if (empty_is_zero and t == 0) else t + 1) for t in row))
    return ",\n".join(out)


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def write_map(out_path):
    rng = random.Random(1849)
    names = stage_names()
    ground, water = build_ground(rng)
    roads = build_roads(water)
    detail = build_detail(rng, ground, water, roads)

    rows = len(TILES) // COLUMNS
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
        f'width="{WIDTH}" height="{HEIGHT}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" '
        f'backgroundcolor="#6f8f4a" nextlayerid="4" nextobjectid="{len(STAGES) + 1}">',
        f' <tileset firstgid="1" name="world_tiles" tilewidth="{TILE}" tileheight="{TILE}" '
        f'tilecount="{len(TILES)}" columns="{COLUMNS}">',
        f'  <image source="world_tiles.png" width="{COLUMNS * TILE}" height="{rows * TILE}"/>',
    ]
    for i, (name, kind) in enumerate(TILES):
        lines.append(f'  <tile id="{i}">')
        lines.append('   <properties>')
        lines.append(f'    <property name="kind" value="{kind}"/>')
        lines.append(f'    <property name="name" value="{name}"/>')
        lines.append('   </properties>')
        lines.append('  </tile>')
    lines.append(' </tileset>')
    for layer_id, name, layer, empty in ((1, "ground", ground, False), (2, "detail", detail, True)):
        lines.append(f' <layer id="{layer_id}" name="{name}" width="{WIDTH}" height="{HEIGHT}">')
        lines.append('  <data encoding="csv">')
        lines.append(gids(layer, empty))
        lines.append('</data>')
        lines.append(' </layer>')
    lines.append(' <objectgroup id="3" name="object">')
    for object_id, (sn, c, r, n0, n1) in enumerate(STAGES, start=1):
        if sn not in names:
            raise SystemExit(f"stage {sn} has no record in scenes.json")
        x, y = c * TILE + TILE // 2, r * TILE + TILE // 2
        lines.append(f'  <object id="{object_id}" name="{xml_escape(names[sn])}" type="stage" x="{x}" y="{y}">')
        lines.append('   <properties>')
        lines.append(f'    <property name="disabled" value="{MARKER["disabled"]}"/>')
        lines.append(f'    <property name="next0" type="int" value="{n0}"/>')
        lines.append(f'    <property name="next1" type="int" value="{n1}"/>')
        lines.append(f'    <property name="normal" value="{MARKER["normal"]}"/>')
        lines.append(f'    <property name="selected" value="{MARKER["selected"]}"/>')
        lines.append(f'    <property name="sn" type="int" value="{sn}"/>')
        lines.append('   </properties>')
        lines.append('   <point/>')
        lines.append('  </object>')
    lines.append(' </objectgroup>')
    lines.append('</map>')
    out_path.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    write_map(Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "content/map/world.tmx")
