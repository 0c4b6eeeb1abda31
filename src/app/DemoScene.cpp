// The engine demo scene.
#include "app/DemoScene.h"

#include "engine/action/Repeat.h"
#include "engine/action/RotateActions.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"

bool DemoScene::init() {
  if (!Scene::init()) return false;
  marker_ = engine::Node::create();
  marker_->setName("marker");
  marker_->setContentSize(engine::Size(32, 32));
  marker_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  marker_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
  addChild(marker_, 1);

  auto* spinner = engine::Node::create();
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
