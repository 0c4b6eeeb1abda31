#!/usr/bin/env python3
"""Writes the armature files the battle loads for its stages:
content/armature/enemy/*.ExportJson (the enemies), bullet/*, effect/* and
buff/* (projectiles, muzzle and impact effects, buff glows).

    tools/armaturegen/battle_armatures.py [CONTENT_DIR]

Deterministic, like shared_armatures.py; rerun after changing a rig and
commit the files. Pictures: tools/assetgen recipes enemies.cpp and
battle_effects.cpp.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import battle_effects  # noqa: E402
import enemies  # noqa: E402
from armature import write_armatures  # noqa: E402

HEADER = "Written by tools/armaturegen/battle_armatures.py; edit the script, not this file.\n{what}"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    files = [(p, a, "Enemy armature " + a.name + ".") for p, a in enemies.build()]
    files += [(p, a, "Battle armature " + a.name + ".") for p, a in battle_effects.build()]
    write_armatures(content, files, HEADER)

if __name__ == "__main__":
    main()
