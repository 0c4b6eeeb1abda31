// The engine demo scene.
#include "app/DemoScene.h"

#include "engine/action/Repeat.h"
#include "engine/action/RotateActions.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"

bool DemoScene::init() {
  if (!Scene::init()) return false;
  addChild(engine::LayerColor::create(engine::Color4B(38, 44, 62, 255)), -1);
  if (auto* title = engine::Label::create("Wagonfire engine demo - drag anywhere", "Helvetica", 28)) {
    title->setPosition(getContentSize().width / 2, getContentSize().height - 60);
    addChild(title);
  }

  auto* marker = engine::DrawNode::create();
  marker->drawDot(engine::Vec2(16, 16), 16, engine::Color4F(0.95f, 0.62f, 0.2f, 1));
  marker_ = marker;
  marker_->setName("marker");
  marker_->setContentSize(engine::Size(32, 32));
  marker_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  marker_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
  addChild(marker_, 1);

  auto* spinner = engine::DrawNode::create();
  spinner->drawSolidRect(engine::Vec2(0, 0), engine::Vec2(64, 16), engine::Color4F(0.4f, 0.75f, 0.9f, 1));
  spinner->setName("spinner");
  spinner->setContentSize(engine::Size(64, 16));
  spinner->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  spinner->setPosition(120, 120);
  spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.0f)));
  addChild(spinner);
  return true;
}

void DemoScene::onEnter() {
  Scene::onEnter();
  touch_.registerTargeted(engine::Director::getInstance()->getTouchDispatcher(), this, 0, true);
}

void DemoScene::onExit() {
  touch_.reset();
  Scene::onExit();
}

bool DemoScene::onTouchBegan(engine::Touch* touch) {
  marker_->setPosition(touch->getLocation());
  return true;
}

void DemoScene::onTouchMoved(engine::Touch* touch) { marker_->setPosition(touch->getLocation()); }
