// TextAtlas: a number label widget drawn from a character-map picture
// (money, energy, kill counts); its size follows the text.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextAtlas : public Widget {
 public:
  static TextAtlas* create();
  // `startCharMap`: the character of the map's first cell ("0").
  static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                           const std::string& startCharMap);
  const char* getClassName() const override { return "TextAtlas"; }

  // A missing char map is logged (naming it) and draws nothing.
  void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                   const std::string& startCharMap);
  void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                   int startChar);
  void setStringValue(const std::string& text);
  const std::string& getStringValue() const;
  const std::string& getCharMapFile() const { return charMapFile_; }
  int getItemWidth() const { return itemWidth_; }
  int getItemHeight() const { return itemHeight_; }
  int getStartChar() const { return startChar_; }

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget& source) override;
  void onSizeChanged() override;

 private:
  void adaptToLabel();

  RefPtr<LabelAtlas> label_;
  std::string text_;  // kept when there is no label (no char map yet)
  std::string charMapFile_;
  int itemWidth_ = 0, itemHeight_ = 0;
  int startChar_ = '0';
};

}  // namespace engine::ui
