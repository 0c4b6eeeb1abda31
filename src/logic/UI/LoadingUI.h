// LoadingUI: the battle's loading screen. It loads the stage's armatures and
// pictures in the background behind a progress bar and a hint, and tells its
// delegate once every requested file has answered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayer.h"

class LoadingUI;

class LoadingUIDelegate {
 public:
  virtual ~LoadingUIDelegate() = default;
  // Called once, on the frame after the last requested file answered.
  virtual void onLoaded(LoadingUI* ui) = 0;
};

class LoadingUI : public engine::Layer {
 public:
  static LoadingUI* create(std::vector<std::string> armatureFiles, std::vector<std::string> textureFiles,
                           std::vector<std::string> audioFiles);
  ~LoadingUI() override;
  const char* getClassName() const override { return "LoadingUI"; }
  bool init() override;

  virtual std::vector<std::string> getArmatureFiles() const { return armatureFiles_; }
  virtual void setArmatureFiles(std::vector<std::string> files) { armatureFiles_ = std::move(files); }
  virtual std::vector<std::string> getTextureFiles() const { return textureFiles_; }
  virtual void setTextureFiles(std::vector<std::string> files) { textureFiles_ = std::move(files); }
  virtual std::vector<std::string> getAudioFiles() const { return audioFiles_; }
  virtual void setAudioFiles(std::vector<std::string> files) { audioFiles_ = std::move(files); }
  virtual LoadingUIDelegate* getLoadingUIDelegate() const { return delegate_; }
  virtual void setLoadingUIDelegate(LoadingUIDelegate* delegate) { delegate_ = delegate; }

  // Requests every armature ("armature/<name>.ExportJson") and every existing
  // picture. Only requests are counted and a failed load counts as done, so
  // the screen always completes; with nothing to load it completes at once.
  // Audio names are kept but not loaded.
  void LoadResource();
  void loadArmatureCompleted(float progress);
  void loadTextureCompleted(engine::Ref* texture);

  int getTotal() const { return total_; }
  int getLoaded() const { return loaded_; }
  engine::ui::LoadingBar* getLoadingBar() const { return loadingBar_; }
  engine::ui::Text* getHintLabel() const { return hint_; }

 private:
  LoadingUI() = default;
  void completed(const char* function);
  void deliver();

  std::vector<std::string> armatureFiles_;
  std::vector<std::string> textureFiles_;
  std::vector<std::string> audioFiles_;
  LoadingUIDelegate* delegate_ = nullptr;
  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::LoadingBar* loadingBar_ = nullptr;
  engine::ui::Text* hint_ = nullptr;
  int total_ = 0;
  int loaded_ = 0;
  bool started_ = false;
  bool handedOver_ = false;
  // Loader answers that arrive after the screen is gone find this false.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
