// The engine demo scene: one of each kind of drawing the game relies on.
#include "app/DemoScene.h"

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgressActions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TMXTiledMap.h"

namespace {

// Builds one static page of sample drawings in init and then only moves the marker. While the
// scene is on stage, a touch registration made in onEnter sends touches to the handlers, which
// write the touch position straight into marker_. The spinner, the third icon and the ring run on
// endless actions and need no update code here. The marker must exist before touches arrive, which
// holds because init creates it.
engine::Label* caption(const std::string& text, float x, float y) {
  auto* label = engine::Label::create(text, "Helvetica", 18);
  if (label) {
    label->setColor(engine::Color3B(250, 236, 200));
    label->setPosition(x, y);
  }
  return label;
}

}  // namespace

// The icons, ring and veil hang from the top edge, at y 490 in a 640-high scene, while the map,
// sparks and spinner stand at fixed heights. A map or particle file that cannot be loaded is left
// out with its caption, and init still succeeds.
bool DemoScene::init() {
  if (!Scene::init()) return false;
  const float w = getContentSize().width, h = getContentSize().height;
  addChild(engine::LayerColor::create(engine::Color4B(38, 44, 62, 255)), -1);
  if (auto* title = engine::Label::create("Wagonfire engine demo - drag anywhere", "Helvetica", 28)) {
    title->setPosition(w / 2, h - 40);
    addChild(title);
  }
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vorn0.plist");

  // Sprites from the main sheet, one of them spinning and mirrored.
  const char* icons[] = {"icon/weapon/six_shooter.png", "icon/weapon/trail_rifle.png", "icon/item/dynamite.png"};
  for (int i = 0; i < 3; ++i) {
    if (auto* s = engine::Sprite::createWithSpriteFrameName(icons[i])) {
      s->setPosition(static_cast<float>(110 + i * 100), h - 150);
      if (i == 1) s->setScaleX(-1);
      if (i == 2) s->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360.0f)));
      addChild(s);
    }
  }
  addChild(caption("sprites from a sheet", 210, h - 220));

  // The charge ring: a radial progress timer filling and emptying.
  if (auto* ring = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("icon/chargeprogress.png"))) {
    ring->setType(engine::ProgressTimer::Type::RADIAL);
    ring->setPosition(520, h - 150);
    ring->setPercentage(0);
    // One round takes 1.81 seconds: 1.5 to fill, 0.3 held full, then 0.01 to drop back to empty.
    ring->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ProgressTo::create(1.5f, 100), engine::DelayTime::create(0.3f), engine::ProgressTo::create(0.01f, 0)})));
    addChild(ring);
    addChild(caption("radial progress", 520, h - 220));
  }

  // A dark veil with a round hole, as the tutorial draws it.
  auto* stencil = engine::DrawNode::create();
  stencil->drawDot(engine::Vec2(760, h - 150), 80, engine::Color4F(1, 1, 1, 1));
  auto* clip = engine::ClippingNode::create(stencil);
  // Inverted, so the veil is drawn everywhere except inside the stencil's dot.
  clip->setInverted(true);
  clip->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 170), 260, 200));
  clip->setPosition(0, 0);
  // The veil is the clip's only child. Placed here it spans x 630 to 890 and y h - 250 to h - 50,
  // which centres it on the dot at (760, h - 150).
  clip->getChildren().at(0)->setPosition(630, h - 250);
  if (auto* behind = engine::Sprite::createWithSpriteFrameName("icon/coin.png")) {
    behind->setPosition(760, h - 150);
    addChild(behind);
  }
  // Above the coin, which has the default order 0, so the coin shows through the hole.
  addChild(clip, 1);
  addChild(caption("clipping hole", 760, h - 270), 2);

  // A tile map in two encodings (CSV, and zlib with flipped tiles).
  if (auto* map = engine::TMXTiledMap::create("demo/demo.tmx")) {
    map->setPosition(60, 150);
    addChild(map);
    addChild(caption("tile map", 60 + map->getContentSize().width / 2, 130));
  }

  // Campfire sparks.
  if (auto* sparks = engine::ParticleSystem::create("demo/sparks.plist")) {
    sparks->setPosition(700, 170);
    addChild(sparks);
    addChild(caption("particles", 700, 130));
  }

  auto* marker = engine::DrawNode::create();
  marker->drawDot(engine::Vec2(16, 16), 16, engine::Color4F(0.95f, 0.62f, 0.2f, 1));
  marker_ = marker;
  marker_->setName("marker");
  // The dot is drawn around (16, 16), so a 32 by 32 size with a middle anchor puts its centre
  // exactly at the node's position, under the touch.
  marker_->setContentSize(engine::Size(32, 32));
  marker_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  marker_->setPosition(w / 2, h / 2 - 40);
  addChild(marker_, 5);

  auto* spinner = engine::DrawNode::create();
  spinner->drawSolidRect(engine::Vec2(0, 0), engine::Vec2(64, 16), engine::Color4F(0.4f, 0.75f, 0.9f, 1));
  spinner->setName("spinner");
  spinner->setContentSize(engine::Size(64, 16));
  spinner->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  spinner->setPosition(480, 60);
  spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.0f)));
  addChild(spinner);
  return true;
}

void DemoScene::onEnter() {
  Scene::onEnter();
  touch_.registerTargeted(engine::Director::getInstance()->getTouchDispatcher(), this, 0, true);
}

void DemoScene::onExit() {
  // Undoes the registration from onEnter, so no touch reaches a scene that has left the stage.
  touch_.reset();
  Scene::onExit();
}

bool DemoScene::onTouchBegan(engine::Touch* touch) {
  marker_->setPosition(touch->getLocation());
  return true;
}

void DemoScene::onTouchMoved(engine::Touch* touch) { marker_->setPosition(touch->getLocation()); }
