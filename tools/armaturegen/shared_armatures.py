#!/usr/bin/env python3
"""Writes the armature files every screen shares (loaded at start-up):
content/armature/moxing/{zhujue,mache,chilun}.ExportJson and
content/armature/{dankai,guangqiu,maoqi,gongji_g,fangyu_g,jiaxue_g}.ExportJson.

    tools/armaturegen/shared_armatures.py [CONTENT_DIR]

The output is deterministic; rerun it after changing a rig or a movement and
commit the files. The part pictures are drawn by tools/assetgen (recipes
fighters.cpp and effects.cpp) into the sheets the files name.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import carriage  # noqa: E402
import effects  # noqa: E402
import hero  # noqa: E402
from armature import write_armatures  # noqa: E402

HEADER = "Written by tools/armaturegen/shared_armatures.py; edit the script, not this file.\n{what}"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")
    files = [("moxing/zhujue", hero.build(), "The hero: a gunslinger riding the wagon."),
             ("moxing/mache", carriage.build(), "The carriage: wagon, driver and two horses.")]
    files += [(path, arm, "Effect armature " + arm.name + ".") for path, arm in effects.build()]
    write_armatures(content, files, HEADER)

if __name__ == "__main__":
    main()
