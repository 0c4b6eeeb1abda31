"""Building blocks for writing armature files (docs/armature-format.md).

An Armature collects bones in their setup pose and movements of keyframes.
Keyframe values are written as offsets from the setup pose, as the format
wants; helpers in the scripts may work out absolute poses and convert.
"""

import json
import math
import os

EASE_STEP = -1
EASE_LINEAR = 0
EASE_SINE_IN_OUT = 3
EASE_QUAD_OUT = 5
EASE_QUAD_IN_OUT = 6
EASE_CUBIC_OUT = 8
EASE_BACK_OUT = 11

# Short keyframe names the scripts use -> the file's keys.
_KEY_NAMES = {"x": "x", "y": "y", "rot": "rotation", "sx": "scaleX", "sy": "scaleY", "op": "opacity",
              "z": "z", "d": "displayIndex", "ease": "tweenEasing"}
_DEFAULTS = {"x": 0, "y": 0, "rot": 0, "sx": 1, "sy": 1, "op": 255, "z": 0}


def _num(v):
    """Numbers as short as they can be written: 3 rather than 3.0, two decimals at most."""
    if isinstance(v, bool):
        raise TypeError("boolean where a number belongs")
    r = round(float(v), 2)
    if not math.isfinite(r):
        raise ValueError("non-finite number")
    return int(r) if r == int(r) else r


class Bone:
    def __init__(self, name, parent, x, y, rot, sx, sy, z, displays, display):
        self.name, self.parent = name, parent
        self.x, self.y, self.rot, self.sx, self.sy, self.z = x, y, rot, sx, sy, z
        self.displays = displays
        self.display = (0 if displays else -1) if display is None else display

    def to_json(self):
        out = {"name": self.name}
        if self.parent:
            out["parent"] = self.parent
        for key, value, default in (("x", self.x, 0), ("y", self.y, 0), ("rotation", self.rot, 0),
                                    ("scaleX", self.sx, 1), ("scaleY", self.sy, 1), ("z", self.z, 0)):
            if value != default:
                out[key] = _num(value)
        if self.displays:
            out["displays"] = self.displays
            if self.display != 0:
                out["displayIndex"] = self.display
        return out


def frame(name, x=0, y=0):
    """A display showing sprite frame `name`, its centre at (x, y) in bone space."""
    d = {"type": "frame", "name": name}
    if x:
        d["x"] = _num(x)
    if y:
        d["y"] = _num(y)
    return d


def empty():
    return {"type": "empty"}


class Movement:
    def __init__(self, armature, name, duration, loop, ease, duration_to, frame_rate):
        self.armature, self.name, self.duration, self.loop = armature, name, duration, loop
        self.ease, self.duration_to, self.frame_rate = ease, duration_to, frame_rate
        self.keys = {}  # bone -> {frame: {short key: value}}
        self.events = []

    def key(self, bone, at, **values):
        """Adds offsets for `bone` at frame `at`; several calls for one frame merge."""
        if bone not in self.armature.bones:
            raise KeyError(f"{self.armature.name}/{self.name}: no bone {bone!r}")
        if not 0 <= at <= self.duration:
            raise ValueError(f"{self.armature.name}/{self.name}: frame {at} outside 0..{self.duration}")
        for k in values:
            if k not in _KEY_NAMES:
                raise KeyError(f"unknown keyframe value {k!r}")
        self.keys.setdefault(bone, {}).setdefault(at, {}).update(values)
        return self

    def keys_for(self, bones, at, **values):
        for b in bones:
            self.key(b, at, **values)
        return self

    def event(self, at, name, bone=None):
        e = {"frame": at, "name": name}
        if bone:
            e["bone"] = bone
        self.events.append(e)

    def to_json(self):
        bones = {}
        for bone, frames in self.keys.items():
            out = []
            for at in sorted(frames):
                k = {"frame": at}
                for short, value in frames[at].items():
                    if short in ("d", "ease", "z", "op"):
                        k[_KEY_NAMES[short]] = int(value)
                    elif value != _DEFAULTS[short] or short in ("x", "y", "rot"):
                        k[_KEY_NAMES[short]] = _num(value)
                out.append(k)
            bones[bone] = out
        m = {"name": self.name, "duration": self.duration}
        if self.frame_rate != 24:
            m["frameRate"] = self.frame_rate
        m["loop"] = self.loop
        if self.ease != 0:
            m["tweenEasing"] = self.ease
        if self.duration_to:
            m["durationTo"] = self.duration_to
        m["bones"] = bones
        if self.events:
            m["events"] = self.events
        return m


class Armature:
    def __init__(self, name, sheet):
        self.name, self.sheet = name, sheet
        self.bones = {}
        self.movements = []

    def bone(self, name, parent="", x=0, y=0, rot=0, sx=1, sy=1, z=0, displays=(), display=None):
        if name in self.bones:
            raise ValueError(f"bone {name!r} twice")
        if parent and parent not in self.bones:
            raise ValueError(f"bone {name!r}: parent {parent!r} must come first")
        self.bones[name] = Bone(name, parent, x, y, rot, sx, sy, z, list(displays), display)
        return self.bones[name]

    def move(self, name, duration, loop, ease=EASE_SINE_IN_OUT, duration_to=0, frame_rate=24):
        if any(m.name == name for m in self.movements):
            raise ValueError(f"movement {name!r} twice")
        m = Movement(self, name, duration, loop, ease, duration_to, frame_rate)
        self.movements.append(m)
        return m

    def settle_displays(self, skip=()):
        """Displays persist from one movement to the next, so every movement
        states at its first frame what each bone with pictures shows: the
        setup display unless the movement says otherwise."""
        for m in self.movements:
            for b in self.bones.values():
                if not b.displays or b.name in skip:
                    continue
                frames = m.keys.setdefault(b.name, {})
                first = frames.setdefault(0, {})
                first.setdefault("d", b.display)

    def to_json(self):
        return {
            "version": 1,
            "sheets": [self.sheet],
            "armatures": [{"name": self.name, "bones": [b.to_json() for b in self.bones.values()]}],
            "animations": [{"armature": self.name, "movements": [m.to_json() for m in self.movements]}],
        }


def dumps(doc, header):
    """JSON with one line per bone, display, keyframe and event, so diffs stay readable."""
    def inline(v):
        return json.dumps(v, separators=(", ", ": "))

    lines = ["// " + h for h in header.splitlines()]
    lines.append("{")
    lines.append(f'  "version": {doc["version"]},')
    lines.append(f'  "sheets": {inline(doc["sheets"])},')
    arm = doc["armatures"][0]
    lines.append('  "armatures": [{')
    lines.append(f'    "name": {inline(arm["name"])},')
    lines.append('    "bones": [')
    lines.append(",\n".join("      " + inline(b) for b in arm["bones"]))
    lines.append("    ]")
    lines.append("  }],")
    anim = doc["animations"][0]
    lines.append('  "animations": [{')
    lines.append(f'    "armature": {inline(anim["armature"])},')
    lines.append('    "movements": [')
    blocks = []
    for m in anim["movements"]:
        head = {k: v for k, v in m.items() if k not in ("bones", "events")}
        block = ["      {" + inline(head)[1:-1] + ","]
        block.append('       "bones": {')
        block.append(",\n".join(
            f"         {inline(bone)}: [\n" + ",\n".join("           " + inline(k) for k in keys) + "]"
            for bone, keys in m["bones"].items()))
        block.append("       }" + ("," if "events" in m else ""))
        if "events" in m:
            block.append('       "events": [' + ", ".join(inline(e) for e in m["events"]) + "]")
        block.append("      }")
        blocks.append("\n".join(block))
    lines.append(",\n".join(blocks))
    lines.append("    ]")
    lines.append("  }]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def write_armatures(content, files, header):
    """Writes each (path under armature/, Armature, what) as
    content/armature/<path>.ExportJson, leaving files whose text is already
    there alone, and prints the ones it rewrote."""
    for path, arm, what in files:
        out = os.path.join(content, "armature", path + ".ExportJson")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        text = dumps(arm.to_json(), header.format(what=what))
        old = open(out).read() if os.path.exists(out) else None
        if old != text:
            with open(out, "w") as f:
                f.write(text)
            print("wrote", os.path.relpath(out, content))
