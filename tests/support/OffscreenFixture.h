// OffscreenFixture: the set-up of the suites that draw and probe pixels — an
// offscreen renderer of W x H pixels whose design space is those pixels, an
// autorelease pool and a root node to draw.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

template <int W, int H>
class OffscreenFixture : public ::testing::Test {
 protected:
  static constexpr int kW = W, kH = H;

  void SetUp() override {
    renderer_ = engine::Renderer::createOffscreen(kW, kH);
    ASSERT_TRUE(renderer_);
    renderer_->setDesignResolution(kW, kH);
    pool_ = std::make_unique<engine::AutoreleasePool>();
    root_ = engine::Node::create();
  }
  void TearDown() override {
    root_ = nullptr;
    pool_.reset();
    renderer_.reset();
  }

  // Draws the root node's tree over black.
  void render() {
    renderer_->beginFrame(engine::Color4B::BLACK);
    renderer_->drawScene(root_.get());
    renderer_->endFrame();
  }
  // The design pixel whose lower-left corner is (x, y).
  engine::Color4B probe(float x, float y) const {
    return renderer_->readPixel(static_cast<int>(std::floor(x)), kH - 1 - static_cast<int>(std::floor(y)));
  }

  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::AutoreleasePool> pool_;
  engine::RefPtr<engine::Node> root_;
};
