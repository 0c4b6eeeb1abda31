// The asset gallery: pages of armatures and layouts.
#include "app/GalleryScene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/app/Director.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/app/StateDump.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/UILayer.h"

namespace fs = std::filesystem;

namespace {

// Walks the resource root once, turns what it finds into a list of pages and shows one page at a
// time. The list is collected before the first page is shown; after that, taps and arrow keys both
// go through showPage, which wraps the index, drops the old content_ node and lets the builder for
// the page's kind fill a new one. The state dump reads the same page list and index while the
// scene is on stage.
const engine::Color4B kBackdrop(46, 36, 48, 255);

// Reads the whole file into memory and searches it as plain text, without parsing. A file that
// cannot be opened reads as empty and so gives false.
bool fileContains(const fs::path& path, const std::string& needle) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str().find(needle) != std::string::npos;
}

// Can return null, so callers test the result before placing it.
engine::Label* caption(const std::string& text, float size) {
  auto* label = engine::Label::create(text, "Helvetica", size);
  if (label) label->setColor(engine::Color3B(250, 236, 200));
  return label;
}

}  // namespace

// Armatures come first, then layouts, stages and particles, each group sorted by path. Directory
// order is unspecified, so without the sorting a page number could mean something else on another
// machine. A file with three armatures gives three pages.
std::vector<GalleryScene::Page> GalleryScene::collectPages() {
  std::vector<Page> pages;
  const fs::path root = engine::FileUtils::getInstance()->getResourceRoot();
  std::vector<std::string> armatures, layouts, stages, particles;
  std::error_code ec;
  // Opening and advancing report errors through ec instead of throwing: a missing root gives no
  // pages, and an error part-way ends the walk with what was found so far.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // The far-land picture marks a stage, and the page stands for the folder around it. A folder
    // without far0.png is not listed as a stage.
    if (it->path().filename() == "far0.png") {
      stages.push_back(fs::relative(it->path().parent_path(), root, ec).generic_string());
      continue;
    }
    const std::string ext = it->path().extension().string();
    // Other property lists, such as sprite sheets, share the extension, so only those directly
    // inside a folder named "particle" count.
    if (ext == ".plist" && it->path().parent_path().filename() == "particle") {
      particles.push_back(fs::relative(it->path(), root, ec).generic_string());
      continue;
    }
    if (ext != ".ExportJson" && ext != ".json") continue;
    const std::string rel = fs::relative(it->path(), root, ec).generic_string();
    // The extension does not tell armatures from layouts, so a quoted key in the text decides. A
    // file holding both keys counts as an armature.
    if (fileContains(it->path(), "\"armatures\"")) armatures.push_back(rel);
    else if (fileContains(it->path(), "\"widgetTree\"")) layouts.push_back(rel);
  }
  std::sort(armatures.begin(), armatures.end());
  std::sort(layouts.begin(), layouts.end());
  auto* data = engine::ArmatureDataManager::getInstance();
  for (const auto& file : armatures) {
    // Must come before the names are asked for. The page builder later creates armatures by name
    // alone, so their descriptions have to be loaded here.
    if (!data->addArmatureFileInfo(file)) continue;  // logged by the manager
    for (const auto& name : data->getArmatureNamesInFile(file)) pages.push_back({Page::Kind::Armature, file, name});
  }
  for (const auto& file : layouts) pages.push_back({Page::Kind::Layout, file, ""});
  std::sort(stages.begin(), stages.end());
  for (const auto& folder : stages) pages.push_back({Page::Kind::Stage, folder, ""});
  std::sort(particles.begin(), particles.end());
  for (const auto& file : particles) pages.push_back({Page::Kind::Particle, file, ""});
  return pages;
}

// The caller gets an autoreleased scene, or null after a failed start. Any page number will do,
// since showPage wraps it.
GalleryScene* GalleryScene::create(int firstPage) {
  auto* scene = new (std::nothrow) GalleryScene();
  if (scene && scene->initWithPage(firstPage)) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

bool GalleryScene::initWithPage(int firstPage) {
  if (!Scene::init()) return false;
  // Added to the scene rather than to content_, so it survives page changes; order -10 keeps it
  // behind them.
  addChild(engine::LayerColor::create(kBackdrop), -10);
  pages_ = collectPages();
  showPage(firstPage);
  return true;
}

void GalleryScene::onEnter() {
  Scene::onEnter();
  touch_.registerTargeted(engine::Director::getInstance()->getTouchDispatcher(), this, 0, true);
  // The listener and the dump section below both capture this, so onExit has to remove them before
  // the scene can go away.
  engine::defaultKeyDispatcher().addListener(this, [this](const std::string& key) {
    if (key == "right") showPage(current_ + 1);
    else if (key == "left") showPage(current_ - 1);
    else return false;
    return true;
  });
  engine::state_dump::registerSection("gallery", [this] {
    Json::Value v(Json::objectValue);
    // Counted from zero, while the title on screen and the start argument count from one.
    v["page"] = current_;
    v["pages"] = static_cast<Json::UInt>(pages_.size());
    Json::Value list(Json::arrayValue);
    // An armature page is listed as file#armature, which keeps pages from the same file apart;
    // other kinds give the file or folder alone.
    for (const auto& p : pages_) list.append(p.file + (p.armature.empty() ? "" : "#" + p.armature));
    v["list"] = list;
    return v;
  });
}

void GalleryScene::onExit() {
  engine::state_dump::unregisterSection("gallery");
  engine::defaultKeyDispatcher().removeListener(this);
  touch_.reset();
  Scene::onExit();
}

// In a scene 960 wide, a tap right of 640 goes forward and one left of 320 goes back. The middle
// third changes nothing.
bool GalleryScene::onTouchBegan(engine::Touch* touch) {
  const float x = touch->getLocation().x, w = getContentSize().width;
  if (x > w * 2 / 3) showPage(current_ + 1);
  else if (x < w / 3) showPage(current_ - 1);
  return true;
}

void GalleryScene::showPage(int index) {
  // Everything a page shows hangs under content_, so removing this one node clears the page. It is
  // null only on the first call.
  if (content_) content_->removeFromParent();
  content_ = engine::Node::create();
  addChild(content_);
  const float w = getContentSize().width, h = getContentSize().height;
  if (pages_.empty()) {
    if (auto* none = caption("No armatures or layouts in the resource root", 26)) {
      none->setPosition(w / 2, h / 2);
      content_->addChild(none);
    }
    return;
  }
  const int n = static_cast<int>(pages_.size());
  // The second modulo makes negative indexes wrap too. With 12 pages, -1 becomes 11, the last
  // page, and 12 becomes 0. The empty list has already returned, so n is never zero here.
  current_ = ((index % n) + n) % n;
  const Page& page = pages_[static_cast<std::size_t>(current_)];
  if (page.kind == Page::Kind::Armature) showArmaturePage(page);
  else if (page.kind == Page::Kind::Stage) showStagePage(page);
  else if (page.kind == Page::Kind::Particle) showParticlePage(page);
  else showLayoutPage(page);
  const std::string title = std::to_string(current_ + 1) + "/" + std::to_string(n) + "  " + page.file +
                            (page.armature.empty() ? "" : "  (" + page.armature + ")");
  if (auto* label = caption(title, 20)) {
    label->setPosition(w / 2, h - 20);
    content_->addChild(label, 10);
  }
  if (auto* hint = caption("< previous      arrow keys or tap the sides      next >", 14)) {
    hint->setPosition(w / 2, 14);
    content_->addChild(hint, 10);
  }
}

void GalleryScene::showArmaturePage(const Page& page) {
  const float w = getContentSize().width, h = getContentSize().height;
  // Never added to the page; it only supplies the movement names.
  auto* probe = engine::Armature::create(page.armature);
  if (!probe) return;
  const auto movements = probe->getAnimation().getMovementNames();
  // An armature without movements still gets one cell, showing its setup pose.
  const std::size_t count = std::max<std::size_t>(1, movements.size());
  const std::size_t columns = std::min<std::size_t>(count, 4);
  // Rounded up: six movements give four columns and two rows, with cells 240 by 285 in a 960 by
  // 640 scene.
  const std::size_t rows = (count + columns - 1) / columns;
  const float cellW = w / static_cast<float>(columns), cellH = (h - 70) / static_cast<float>(rows);
  for (std::size_t i = 0; i < count; ++i) {
    auto* armature = engine::Armature::create(page.armature);
    if (!movements.empty()) armature->getAnimation().play(movements[i], -1, -1, 1);
    // Fitted by the pose the movement shows, not the setup pose: some
    // armatures keep their setup pose tiny on purpose.
    armature->update(0.0f);
    engine::Rect box = armature->getPoseBox();
    // An empty pose box would make the fit below divide by zero.
    if (box.size.width <= 0 || box.size.height <= 0) box = engine::Rect(0, 0, 1, 1);
    // Fills at most 80 percent of the cell, less 24 for the caption, and never enlarges beyond
    // 1.5. A 400 by 300 box in a 240 by 285 cell gives 0.48 by width and 0.696 by height, so 0.48
    // is used.
    const float fit = std::min({1.5f, cellW * 0.8f / box.size.width, (cellH - 24) * 0.8f / box.size.height});
    const float cx = cellW * (static_cast<float>(i % columns) + 0.5f);
    // Rows count down from 50 below the top edge. With two rows of 285 in a height of 640, the
    // cell bottoms are at 305 and 20, which leaves room for the hint line.
    const float cellBottom = h - 50 - cellH * static_cast<float>(i / columns + 1);
    const float midY = cellBottom + 24 + (cellH - 24) / 2;
    armature->setScale(fit);
    // Place the pose box's centre in the cell's picture area.
    const engine::Vec2 boxMid(box.getMidX(), box.getMidY());
    // Measured after scaling and before the armature has a parent, while world space is still the
    // space its position is given in. If the box centre lies 30 above the position, offset.y is
    // -30.
    const engine::Vec2 offset = armature->getPosition() - armature->convertToWorldSpace(
        armature->getArmatureToNodeTransform().applyToPoint(boxMid));
    armature->setPosition(cx + offset.x, midY + offset.y);
    content_->addChild(armature);
    if (auto* label = caption(movements.empty() ? "(no movements)" : movements[i], 16)) {
      label->setPosition(cx, cellBottom + 12);
      content_->addChild(label, 5);
    }
  }
}

void GalleryScene::showLayoutPage(const Page& page) {
  auto* layer = engine::ui::UILayer::create();
  engine::ui::Widget* root = engine::ui::GUIReader::widgetFromJsonFile(page.file);
  // A layout that fails to load leaves a message in its place, and showPage still adds the title
  // and hint, so paging goes on.
  if (!root) {
    if (auto* bad = caption("cannot load " + page.file + " (see the log)", 22)) {
      bad->setPosition(getContentSize().width / 2, getContentSize().height / 2);
      content_->addChild(bad);
    }
    return;
  }
  layer->addWidget(root);
  // Shown a little smaller, so the page title stays readable above it.
  layer->setScale(0.86f);
  content_->addChild(layer);
}

void GalleryScene::showStagePage(const Page& page) {
  // The battle's layout: the sky from 320, far land from 160, the ground and
  // the foreground from the bottom, each scaled to its height. Without a sky
  // the far land is shown 480 high.
  auto* files = engine::FileUtils::getInstance();
  const bool hasBack = files->isFileExist(page.file + "/back.png");
  // Height is the height on screen, y the bottom edge. No layer uses order 3: it is left for the
  // cast, between the battle ground and the foreground.
  struct Layer {
    const char* name;
    float height, y;
    int z;
  };
  const Layer layers[] = {{"back", 320, 320, 0},
                          {"far0", hasBack ? 320.0f : 480.0f, 160, 1},
                          {"battle", 320, 0, 2},
                          {"near", 160, 0, 4}};
  for (const Layer& layer : layers) {
    const std::string file = page.file + "/" + layer.name + ".png";
    // Missing layers are skipped, so a stage with just far0.png still gets a page.
    if (!files->isFileExist(file)) continue;
    for (int copy = 0; copy < 2; ++copy) {
      auto* sprite = engine::Sprite::create(file);
      if (!sprite) break;
      const engine::Size size = sprite->getContentSize();
      if (size.height <= 0) break;
      const float scale = layer.height / size.height;
      sprite->setAnchorPoint(engine::Vec2(0, 0));
      sprite->setScale(scale);
      // The second copy starts where the battle's leap-frog puts it, a little
      // left of centre so both edges of the seam are on screen.
      const float x = copy == 0 ? -size.width * scale * 0.6f : -size.width * scale * 0.6f + (size.width - 1) * scale;
      // A picture 1000 wide shown at scale 0.5 has its copies at -300 and 199.5. The first ends at
      // 200, so they overlap by one source pixel and no gap shows at the seam.
      sprite->setPosition(x, layer.y);
      content_->addChild(sprite, layer.z);
    }
  }
  // A cast at the battle's places and scales, to judge the pictures against:
  // the wagon with the hero, a raider on the road, a drone in the sky.
  struct Actor {
    const char* armature;
    // A negative scaleX mirrors the actor. A y of 0 asks for the ground height worked out below; a
    // larger one is used as it is.
    float scaleX, scaleY, x, y;
  };
  const Actor cast[] = {{"mache", -0.55f, 0.55f, 300, 185}, {"dust_raider", 0.5f, 0.5f, 720, 0},
                        {"buzzard_drone", 0.6f, 0.6f, 820, 470}};
  for (const Actor& actor : cast) {
    auto* armature = engine::Armature::create(actor.armature);
    if (!armature) continue;
    armature->getAnimation().play("walk");
    armature->setScale(actor.scaleX, actor.scaleY);
    // Ground enemies stand with their centre half their height above 140.
    const float y = actor.y > 0 ? actor.y : 140 + armature->getBoundingBox().size.height * 0.5f;
    armature->setPosition(actor.x, y);
    if (std::string(actor.armature) == "mache") {
      // As a child of the wagon the hero takes on its mirroring and scale, so he is drawn at 0.55
      // times 0.55, about 0.3 of full size, and his position is in the wagon's own coordinates.
      if (auto* hero = engine::Armature::create("zhujue")) {
        hero->getAnimation().play("walk");
        hero->setScale(0.55f);
        hero->setPosition(20, 40);
        armature->addChild(hero, 10);
      }
    }
    content_->addChild(armature, 3);
  }
}

void GalleryScene::showParticlePage(const Page& page) {
  const float w = getContentSize().width, h = getContentSize().height;
  auto* system = engine::ParticleSystem::create(page.file);
  if (!system) {
    if (auto* bad = caption("cannot load " + page.file + " (see the log)", 22)) {
      bad->setPosition(w / 2, h / 2);
      content_->addChild(bad);
    }
    return;
  }
  // The battle stops an area's emitter after a moment; here it runs on.
  system->setDuration(-1);
  system->setPosition(w * 0.25f, h / 2);
  content_->addChild(system);
  if (auto* note = caption("runs without end here; the battle turns it to the aim and stops it", 16)) {
    note->setPosition(w / 2, 44);
    content_->addChild(note);
  }
}

void registerGalleryScreen() {
  // The argument counts from one: "3" opens index 2, and none opens the first page. Text that does
  // not begin with a number, or one too large for an int, gives no scene; "0" becomes -1 and wraps
  // to the last page.
  engine::screens::add("gallery", [](const std::string& arg) -> engine::Scene* {
    int page = 0;
    if (!arg.empty()) {
      try {
        page = std::stoi(arg) - 1;
      } catch (...) {
        return nullptr;
      }
    }
    return GalleryScene::create(page);
  });
}
