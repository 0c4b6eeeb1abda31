// Desktop bodies of the app's Java helpers: there are no ads, store or browser
// to open here, so each one only says what it stands for.
#include "engine/platform/DesktopJavaMethods.h"

#include "engine/base/Log.h"

namespace engine {

void registerDesktopJavaMethods(JavaBridge& bridge) {
  struct Desktop {
    const char* method;
    const char* says;
  };
  static constexpr Desktop kMethods[] = {
      {"showMyAdOnStart", "start-up advertisement (none on the desktop)"},
      {"showBannerAd", "banner advertisement (none on the desktop)"},
      {"showMyAdOnGift", "gift advertisement (none on the desktop)"},
      {"linkToScore", "store rating page (not opened on the desktop)"},
      {"linkToMoreGame", "more-games page (not opened on the desktop)"},
  };
  for (const Desktop& m : kMethods) {
    const char* method = m.method;
    const char* says = m.says;
    bridge.registerStaticMethod(kAppJavaClass, method, "()V",
                                [method, says] { WF_LOG_INFO("JavaBridge", "%s: %s", method, says); });
  }
}

}  // namespace engine
