// Reading and checking armature description files.
#include "engine/armature/ArmatureFileReader.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>

#include "armature/TweenEasing.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr int kFormatVersion = 1;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Typed field readers: an absent (null) field keeps the default in `out`; a
// present one of the wrong kind is an error naming the field and its place.
class Fields {
 public:
  // Keeps references to the object and to the error text, so a Fields must not outlive either of
  // them.
  Fields(const Json::Value& object, std::string where, std::string& error)
      : object_(object), where_(std::move(where)), error_(error) {}

  const std::string& where() const { return where_; }
  const Json::Value& get(const char* key) const { return object_[key]; }
  bool has(const char* key) const { return !object_[key].isNull(); }

  // Keeps only the first error and returns false, so a reader can end with `return fail(...)`. The
  // Fields made by one Reader share its error text, so the message names the fault that stopped
  // the parse.
  bool fail(const std::string& why) {
    if (error_.empty()) error_ = where_ + ": " + why;
    return false;
  }

  bool number(const char* key, float& out) {
    const Json::Value& v = object_[key];
    if (v.isNull()) return true;
    if (!v.isNumeric()) return fail(std::string("\"") + key + "\" is not a number");
    const float f = static_cast<float>(v.asDouble());
    // Tested after narrowing to float: 1e300 is finite as a double but becomes infinite as a
    // float, and is refused.
    if (!std::isfinite(f)) return fail(std::string("\"") + key + "\" is out of range");
    out = f;
    return true;
  }
  bool integer(const char* key, int& out) {
    const Json::Value& v = object_[key];
    if (v.isNull()) return true;
    // JsonCpp's isInt() also refuses whole numbers outside the int range, so asInt() below has a
    // value it can return.
    if (!v.isInt()) return fail(std::string("\"") + key + "\" is not an integer");
    out = v.asInt();
    return true;
  }
  bool boolean(const char* key, bool& out) {
    const Json::Value& v = object_[key];
    if (v.isNull()) return true;
    if (!v.isBool()) return fail(std::string("\"") + key + "\" is not true or false");
    out = v.asBool();
    return true;
  }
  bool string(const char* key, std::string& out) {
    const Json::Value& v = object_[key];
    if (v.isNull()) return true;
    if (!v.isString()) return fail(std::string("\"") + key + "\" is not a string");
    out = v.asString();
    return true;
  }
  // A string that must be present and not empty.
  bool name(const char* key, std::string& out) {
    // string() accepts an absent field and leaves `out` alone, so the emptiness test catches a
    // missing name too, provided the caller passes in an empty string.
    if (!string(key, out)) return false;
    if (out.empty()) return fail(std::string("\"") + key + "\" is missing or empty");
    return true;
  }
  // An array, or absent (empty). `required` refuses absence.
  bool array(const char* key, const Json::Value*& out, bool required) {
    const Json::Value& v = object_[key];
    // `out` points into the JSON tree and is valid only as long as the tree is. A required list
    // that is absent gets past this test and is refused below as not being a list.
    if (v.isNull() && !required) {
      out = nullptr;
      return true;
    }
    if (!v.isArray()) return fail(std::string("\"") + key + "\" is not a list");
    out = &v;
    return true;
  }

 private:
  const Json::Value& object_;
  std::string where_;
  std::string& error_;
};

// Parser for a single file: run() parses the text, then the read methods walk down the tree and
// return false at the first fault. The order matters. Sheets come first because displays look
// their frames up in frames_, and armatures come before animations because movements and events
// turn bone names into indices of the ordered bone list.
class Reader {
 public:
  // The lookup is kept by reference, so it must outlive the Reader.
  explicit Reader(const SheetLookup& sheets) : lookup_(sheets) {}

  ParseResult<ArmatureFileData> run(std::string_view text) {
    Json::Value root;
    if (!parseJson(text, root)) return ParseResult<ArmatureFileData>::failure(error_);
    ArmatureFileData file;
    // A partly filled file is dropped on failure, so the caller gets either a fully checked result
    // or a message.
    if (!readFile(root, file)) return ParseResult<ArmatureFileData>::failure(error_);
    return ParseResult<ArmatureFileData>::success(std::move(file));
  }

 private:
  bool fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
  }

  bool parseJson(std::string_view text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    // JsonCpp would otherwise let a later key replace an earlier one. With this, a bone listed
    // twice in a movement's "bones" is an error and not a lost timeline.
    builder["rejectDupKeys"] = true;
    // Text left over after the top-level value is an error as well.
    builder["failIfExtra"] = true;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
      if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        // The reader's report spans lines ("* Line 3, Column 7\n  Missing ','..."): keep it on one.
        std::string oneLine;
        // Line breaks and tabs become blanks, leading blanks vanish and runs shrink to one, so
        // "Column 7\n  Missing" becomes "Column 7 Missing".
        for (char c : errors) {
          if (c == '\n' || c == '\t') c = ' ';
          if (c == ' ' && (oneLine.empty() || oneLine.back() == ' ')) continue;
          oneLine += c;
        }
        while (!oneLine.empty() && oneLine.back() == ' ') oneLine.pop_back();
        // Cut to 200 characters, so a badly broken file cannot flood the log.
        return fail("not valid JSON: " + oneLine.substr(0, 200));
      }
    } catch (const std::exception& e) {  // the reader throws past its nesting limit
      return fail(std::string("not valid JSON: ") + e.what());
    }
    // Needed before any Fields is built on the value: JsonCpp looks members up by key only in an
    // object or null. The readers below make the same test for their entries.
    if (!root.isObject()) return fail("the top level is not an object");
    return true;
  }

  bool readFile(const Json::Value& root, ArmatureFileData& file) {
    Fields top(root, "file", error_);
    // integer() leaves the value alone when the field is absent, so -1 makes a missing version
    // fail the test below.
    file.version = -1;
    if (!top.integer("version", file.version)) return false;
    if (file.version != kFormatVersion) {
      return fail("\"version\" must be " + std::to_string(kFormatVersion));
    }
    const Json::Value* sheets = nullptr;
    if (!top.array("sheets", sheets, false)) return false;
    if (sheets && !readSheets(*sheets, file)) return false;

    const Json::Value* armatures = nullptr;
    if (!top.array("armatures", armatures, true)) return false;
    if (armatures->empty()) return fail("\"armatures\" is empty");
    for (const Json::Value& a : *armatures) {
      ArmatureData armature;
      if (!readArmature(a, armature)) return false;
      for (const ArmatureData& other : file.armatures) {
        // The manager registers armatures by name, so a second one of the same name would displace
        // the first.
        if (other.name == armature.name) return fail("armature " + quoted(armature.name) + " is defined twice");
      }
      file.armatures.push_back(std::move(armature));
    }

    const Json::Value* animations = nullptr;
    if (!top.array("animations", animations, false)) return false;
    if (animations) {
      for (const Json::Value& a : *animations) {
        AnimationData animation;
        // The file as read so far goes along, because the animation is checked against its
        // armatures and the animations before it.
        if (!readAnimation(a, file, animation)) return false;
        file.animations.push_back(std::move(animation));
      }
    }
    return true;
  }

  // Looks up each sheet and gathers its frame sizes for readDisplay(). sheets and sheetTextures
  // grow together, so one index means the same sheet in both; the background load depends on that.
  bool readSheets(const Json::Value& list, ArmatureFileData& file) {
    for (const Json::Value& v : list) {
      if (!v.isString() || v.asString().empty()) return fail("\"sheets\" holds something that is not a sheet name");
      const std::string name = v.asString();
      // A repeated sheet name is skipped without error, so each sheet is listed once.
      if (std::find(file.sheets.begin(), file.sheets.end(), name) != file.sheets.end()) continue;
      // An empty lookup function is treated like one that finds no sheet.
      const SpriteSheetDef* sheet = lookup_ ? lookup_(name) : nullptr;
      if (!sheet) return fail("sprite sheet " + quoted(name) + " cannot be read");
      file.sheets.push_back(name);
      file.sheetTextures.push_back(sheet->texturePath);
      for (const SpriteFrameDef& frame : sheet->frames) {
        // emplace() does not overwrite: if two sheets hold a frame of the same name, the size from
        // the earlier sheet counts.
        frames_.emplace(frame.name, Size(frame.sourceSize.width, frame.sourceSize.height));
      }
    }
    return true;
  }

  bool readArmature(const Json::Value& v, ArmatureData& armature) {
    if (!v.isObject()) return fail("an entry of \"armatures\" is not an object");
    Fields f(v, "armature", error_);
    if (!f.name("name", armature.name)) return false;
    // A second Fields over the same object, made once the name is known, so that later messages
    // say which armature is at fault. The other readers follow the same pattern.
    Fields named(v, "armature " + quoted(armature.name), error_);
    const Json::Value* bones = nullptr;
    if (!named.array("bones", bones, true)) return false;
    if (bones->empty()) return named.fail("\"bones\" is empty");

    // Collected first and ordered afterwards, because a child may be listed before its parent.
    std::vector<BoneData> inFileOrder;
    for (const Json::Value& b : *bones) {
      BoneData bone;
      if (!readBone(b, named.where(), bone)) return false;
      for (const BoneData& other : inFileOrder) {
        if (other.name == bone.name) return named.fail("bone " + quoted(bone.name) + " is defined twice");
      }
      inFileOrder.push_back(std::move(bone));
    }
    return orderBones(named, std::move(inFileOrder), armature);
  }

  // Parents first, otherwise file order; unknown and cyclic parents refused.
  bool orderBones(Fields& where, std::vector<BoneData> bones, ArmatureData& armature) {
    // Unknown parents are refused before anything is placed, so a pass below that places nothing
    // can only mean a cycle.
    for (const BoneData& bone : bones) {
      if (bone.parent.empty()) continue;
      const bool known =
          std::any_of(bones.begin(), bones.end(), [&](const BoneData& b) { return b.name == bone.parent; });
      if (!known) return where.fail("bone " + quoted(bone.name) + " has an unknown parent " + quoted(bone.parent));
    }
    std::vector<bool> placed(bones.size(), false);
    // Maps each placed bone to its final index. Every pass places the bones whose parent is
    // already in the map. If the file lists hand (parent arm), arm (parent root) and root, the
    // first pass places root at 0, the second arm at 1 and the third hand at 2, with parent
    // indices -1, 0 and 1.
    std::map<std::string, int> indexOf;
    while (armature.bones.size() < bones.size()) {
      bool progress = false;
      for (std::size_t i = 0; i < bones.size(); ++i) {
        if (placed[i]) continue;
        auto parent = indexOf.find(bones[i].parent);
        if (!bones[i].parent.empty() && parent == indexOf.end()) continue;
        bones[i].parentIndex = bones[i].parent.empty() ? -1 : parent->second;
        // The name has to be read before the bone is moved away in the next step; placed[i] then
        // keeps the moved-from entry from being looked at again.
        indexOf[bones[i].name] = static_cast<int>(armature.bones.size());
        armature.bones.push_back(std::move(bones[i]));
        placed[i] = true;
        progress = true;
      }
      if (!progress) {
        for (std::size_t i = 0; i < bones.size(); ++i) {
          if (!placed[i]) return where.fail("bone " + quoted(bones[i].name) + " is its own ancestor");
        }
      }
    }
    return true;
  }

  bool readBone(const Json::Value& v, const std::string& armatureWhere, BoneData& bone) {
    if (!v.isObject()) return fail(armatureWhere + ": an entry of \"bones\" is not an object");
    Fields f(v, armatureWhere, error_);
    if (!f.name("name", bone.name)) return false;
    Fields b(v, armatureWhere + " bone " + quoted(bone.name), error_);
    if (!b.string("parent", bone.parent)) return false;
    // orderBones() would also stop on this as a cycle; testing here gives a more exact message.
    if (bone.parent == bone.name) return b.fail("the bone is its own parent");
    if (!b.number("x", bone.position.x) || !b.number("y", bone.position.y) || !b.number("rotation", bone.rotation) ||
        !b.number("scaleX", bone.scaleX) || !b.number("scaleY", bone.scaleY) || !b.integer("z", bone.z)) {
      return false;
    }
    const Json::Value* displays = nullptr;
    if (!b.array("displays", displays, false)) return false;
    if (displays) {
      for (const Json::Value& d : *displays) {
        DisplayData display;
        if (!readDisplay(d, b, display)) return false;
        bone.displays.push_back(std::move(display));
      }
    }
    // Set before the field is read, so that it serves as the default: the first display if there
    // is one, otherwise -1 for none.
    bone.displayIndex = bone.displays.empty() ? -1 : 0;
    if (!b.integer("displayIndex", bone.displayIndex)) return false;
    // With two displays, -1, 0 and 1 pass and 2 is refused. Bone takes this index over unchecked
    // and uses it on the list, so the range must hold here.
    if (bone.displayIndex < -1 || bone.displayIndex >= static_cast<int>(bone.displays.size())) {
      return b.fail("\"displayIndex\" " + std::to_string(bone.displayIndex) + " names no display");
    }
    return true;
  }

  bool readDisplay(const Json::Value& v, Fields& bone, DisplayData& display) {
    if (!v.isObject()) return bone.fail("an entry of \"displays\" is not an object");
    Fields d(v, bone.where() + " display", error_);
    std::string type;
    if (!d.name("type", type)) return false;
    // An empty display needs no frame; other fields given with it are ignored.
    if (type == "empty") {
      display.type = DisplayData::Type::Empty;
      return true;
    }
    if (type != "frame") return d.fail("unknown display type " + quoted(type));
    display.type = DisplayData::Type::Frame;
    if (!d.name("name", display.frameName)) return false;
    // The frame must come from a sheet this file lists, since frames_ holds no others.
    auto frame = frames_.find(display.frameName);
    if (frame == frames_.end()) {
      return d.fail("frame " + quoted(display.frameName) + " is in none of the file's sheets");
    }
    // Taken from the sheet's description, so the size is known without the picture being loaded.
    display.frameSize = frame->second;
    return d.number("anchorX", display.anchor.x) && d.number("anchorY", display.anchor.y) &&
           d.number("x", display.offset.x) && d.number("y", display.offset.y);
  }

  bool readAnimation(const Json::Value& v, const ArmatureFileData& file, AnimationData& animation) {
    if (!v.isObject()) return fail("an entry of \"animations\" is not an object");
    Fields f(v, "animation", error_);
    if (!f.name("armature", animation.armatureName)) return false;
    Fields a(v, "animation of " + quoted(animation.armatureName), error_);
    const ArmatureData* armature = nullptr;
    for (const ArmatureData& candidate : file.armatures) {
      // The pointer stays valid because file.armatures no longer changes once animations are being
      // read.
      if (candidate.name == animation.armatureName) armature = &candidate;
    }
    if (!armature) return a.fail("the file defines no such armature");
    for (const AnimationData& other : file.animations) {
      if (other.armatureName == animation.armatureName) return a.fail("the armature has two animations");
    }
    const Json::Value* movements = nullptr;
    if (!a.array("movements", movements, true)) return false;
    for (const Json::Value& m : *movements) {
      MovementData movement;
      if (!readMovement(m, a.where(), *armature, movement)) return false;
      // The movement is not in the list yet, so a match is an earlier one of the same name.
      if (animation.findMovement(movement.name) >= 0) {
        return a.fail("movement " + quoted(movement.name) + " is defined twice");
      }
      animation.movements.push_back(std::move(movement));
    }
    return true;
  }

  bool checkEasing(Fields& f, int easing) {
    if (!isValidTweenEasing(easing)) return f.fail("\"tweenEasing\" " + std::to_string(easing) + " is unknown");
    return true;
  }

  bool readMovement(const Json::Value& v, const std::string& animationWhere, const ArmatureData& armature,
                    MovementData& movement) {
    if (!v.isObject()) return fail(animationWhere + ": an entry of \"movements\" is not an object");
    Fields f(v, animationWhere, error_);
    if (!f.name("name", movement.name)) return false;
    Fields m(v, animationWhere + " movement " + quoted(movement.name), error_);
    // Zero makes a missing "duration" fail the minimum below.
    movement.duration = 0;
    if (!m.integer("duration", movement.duration) || !m.number("frameRate", movement.frameRate) ||
        !m.boolean("loop", movement.loop) || !m.integer("tweenEasing", movement.tweenEasing) ||
        !m.integer("durationTo", movement.durationTo)) {
      return false;
    }
    if (movement.duration < 1) return m.fail("\"duration\" must be at least 1 frame");
    if (!(movement.frameRate > 0.0f)) return m.fail("\"frameRate\" must be positive");
    if (movement.durationTo < 0) return m.fail("\"durationTo\" is negative");
    if (!checkEasing(m, movement.tweenEasing)) return false;

    const Json::Value& bones = m.get("bones");
    if (!bones.isNull()) {
      if (!bones.isObject()) return m.fail("\"bones\" is not an object");
      // JsonCpp returns the member names sorted, so the timelines follow neither the file's order
      // nor the bones' order; boneIndex tells which bone each belongs to.
      for (const std::string& boneName : bones.getMemberNames()) {
        MovementBoneData timeline;
        timeline.boneIndex = armature.findBone(boneName);
        if (timeline.boneIndex < 0) return m.fail("unknown bone " + quoted(boneName));
        // Keyframes are checked against this bone, because their display index must fit its own
        // list of displays.
        const BoneData& bone = armature.bones[static_cast<std::size_t>(timeline.boneIndex)];
        const Json::Value& frames = bones[boneName];
        if (!frames.isArray()) return m.fail("the keyframes of " + quoted(boneName) + " are not a list");
        for (const Json::Value& k : frames) {
          FrameData frame;
          if (!readKeyframe(k, m.where() + " bone " + quoted(boneName), bone, movement.duration, frame)) {
            return false;
          }
          // The order must be strictly increasing: for frames 0, 5, 5 the second 5 is refused, so
          // a timeline holds at most one keyframe per frame.
          if (!timeline.frames.empty() && frame.frame <= timeline.frames.back().frame) {
            return m.fail("the keyframes of " + quoted(boneName) + " are not in increasing frame order");
          }
          timeline.frames.push_back(frame);
        }
        // An empty list is accepted but leaves no timeline, so each stored timeline has at least
        // one keyframe.
        if (!timeline.frames.empty()) movement.bones.push_back(std::move(timeline));
      }
    }

    const Json::Value* events = nullptr;
    if (!m.array("events", events, false)) return false;
    if (events) {
      for (const Json::Value& e : *events) {
        FrameEventData event;
        if (!readEvent(e, m, armature, movement.duration, event)) return false;
        movement.events.push_back(std::move(event));
      }
      // Events may be listed in any order and are sorted by frame here. The sort is stable, so
      // events on one frame keep the file's order: frames 10, 3, 10 become 3, 10, 10 with the
      // first-listed 10 still ahead of the other.
      std::stable_sort(movement.events.begin(), movement.events.end(),
                       [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
    }
    return true;
  }

  bool readKeyframe(const Json::Value& v, const std::string& where, const BoneData& bone, int duration,
                    FrameData& frame) {
    if (!v.isObject()) return fail(where + ": a keyframe is not an object");
    Fields k(v, where + " keyframe", error_);
    // A missing "frame" stays at -1 and fails the range test below.
    frame.frame = -1;
    if (!k.integer("frame", frame.frame)) return false;
    // Both ends count: a duration of 30 allows frames 0 to 30, and 31 is refused.
    if (frame.frame < 0 || frame.frame > duration) {
      return k.fail("\"frame\" must lie in 0.." + std::to_string(duration));
    }
    Fields at(v, where + " keyframe " + std::to_string(frame.frame), error_);
    if (!at.number("x", frame.x) || !at.number("y", frame.y) || !at.number("rotation", frame.rotation) ||
        !at.number("scaleX", frame.scaleX) || !at.number("scaleY", frame.scaleY) ||
        !at.number("opacity", frame.opacity) || !at.integer("z", frame.z) ||
        !at.integer("tweenEasing", frame.tweenEasing)) {
      return false;
    }
    if (frame.opacity < 0.0f || frame.opacity > 255.0f) return at.fail("\"opacity\" must lie in 0..255");
    // Checked only when given; an absent easing keeps the default of FrameData, which does not go
    // through the check.
    if (at.has("tweenEasing") && !checkEasing(at, frame.tweenEasing)) return false;
    // hasDisplayIndex tells a keyframe that sets a display, including -1 for none, from one that
    // leaves the display out.
    if (at.has("displayIndex")) {
      if (!at.integer("displayIndex", frame.displayIndex)) return false;
      if (frame.displayIndex < -1 || frame.displayIndex >= static_cast<int>(bone.displays.size())) {
        return at.fail("\"displayIndex\" " + std::to_string(frame.displayIndex) + " names no display");
      }
      frame.hasDisplayIndex = true;
    }
    return true;
  }

  bool readEvent(const Json::Value& v, Fields& movement, const ArmatureData& armature, int duration,
                 FrameEventData& event) {
    if (!v.isObject()) return movement.fail("an event is not an object");
    Fields e(v, movement.where() + " event", error_);
    // As with keyframes, -1 makes a missing "frame" fail the range test, which again includes the
    // last frame.
    event.frame = -1;
    if (!e.integer("frame", event.frame) || !e.name("name", event.name)) return false;
    if (event.frame < 0 || event.frame > duration) {
      return e.fail("\"frame\" must lie in 0.." + std::to_string(duration));
    }
    std::string bone;
    if (!e.string("bone", bone)) return false;
    // The bone is optional: if it is absent or empty, event.boneIndex keeps its default.
    if (!bone.empty()) {
      event.boneIndex = armature.findBone(bone);
      if (event.boneIndex < 0) return e.fail("unknown bone " + quoted(bone));
    }
    return true;
  }

  const SheetLookup& lookup_;
  std::map<std::string, Size> frames_;  // frame name -> untrimmed size, over the file's sheets
  std::string error_;
};

}  // namespace

// Each call uses a fresh Reader, so no frames or errors carry over from one file to the next.
ParseResult<ArmatureFileData> parseArmatureFile(std::string_view text, const SheetLookup& sheets) {
  return Reader(sheets).run(text);
}

// Reads the text and parses it with a lookup that loads sprite sheets on demand. A sheet that
// fails to load gives null, which readSheets() turns into an error for the whole file.
ParseResult<ArmatureFileData> loadArmatureFile(const std::string& path) {
  std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(path);
  if (!text) return ParseResult<ArmatureFileData>::failure("the file cannot be read");
  // The lookup hands out pointers into this map. A std::map does not move its elements when others
  // are added, so they stay valid until this function returns.
  std::map<std::string, SpriteSheetDef> loaded;
  SheetLookup lookup = [&loaded](const std::string& name) -> const SpriteSheetDef* {
    auto it = loaded.find(name);
    if (it == loaded.end()) {
      ParseResult<SpriteSheetDef> sheet = loadSpriteSheet(name);
      if (!sheet) return nullptr;
      it = loaded.emplace(name, std::move(*sheet)).first;
    }
    return &it->second;
  };
  return parseArmatureFile(*text, lookup);
}

}  // namespace engine
