// GalleryScene: the content developer's view of every armature and layout in
// the resource root. Each armature page shows one armature playing each of
// its movements side by side; each layout page shows one layout file; each
// stage page shows a stage folder's parallax pictures stacked as the battle
// stacks them, each repeated once so the seam shows; each particle page runs
// one particle description without end.
// Arrow keys (or a tap on the left or right third) turn the pages.
// Opened with --gallery or --start gallery[:PAGE].
#pragma once

#include <string>
#include <vector>

#include "engine/app/Scene.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchRegistration.h"

class GalleryScene : public engine::Scene, public engine::TargetedTouchDelegate {
 public:
  struct Page {
    enum class Kind { Armature, Layout, Stage, Particle } kind;
    std::string file;  // stage pages: the folder (a stage's "MapFile")
    std::string armature;  // armature pages: which armature of the file
  };

  static GalleryScene* create(int firstPage);
  const char* getClassName() const override { return "GalleryScene"; }

  void onEnter() override;
  void onExit() override;
  bool onTouchBegan(engine::Touch* touch) override;

  const std::vector<Page>& pages() const { return pages_; }
  int currentPage() const { return current_; }
  void showPage(int index);

  // Every armature, layout, stage and particle page of the resource root, in name order.
  static std::vector<Page> collectPages();

 private:
  bool initWithPage(int firstPage);
  void showArmaturePage(const Page& page);
  void showLayoutPage(const Page& page);
  void showStagePage(const Page& page);
  void showParticlePage(const Page& page);

  std::vector<Page> pages_;
  int current_ = 0;
  engine::Node* content_ = nullptr;
  engine::TouchRegistration touch_;
};

void registerGalleryScreen();
