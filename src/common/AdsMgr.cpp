// Advertising placeholders and the calls into the app's Java helper class.
#include "common/AdsMgr.h"

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"

namespace {

// Every Java wrapper here goes through call(), which finds a static method by name, runs it and
// reduces the outcome to a bool; the plain ad actions never reach Java.
constexpr const char* kTag = "AdsMgr";

}  // namespace

AdsMgr* AdsMgr::getInstance() {
  static AdsMgr instance;
  return &instance;
}

void AdsMgr::release() {}

void AdsMgr::showBannerAd() {}
void AdsMgr::removeBannerAd() {}
void AdsMgr::loadInterstitialAd() {}
void AdsMgr::showInterstitialAd() {}
void AdsMgr::hideInterstitialAd() {}
void AdsMgr::showOfferWall(int) {}
int AdsMgr::getRemainingPoints() { return 0; }
void AdsMgr::spendPoints(float) {}

// The lookup is repeated on each call and nothing is cached. The || short-circuits, so an empty
// lookup result is never dereferenced.
bool AdsMgr::call(const char* methodName, bool announceFound) {
  engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
  const auto method = bridge->getStaticMethodInfo(kJavaClass, methodName, kJavaSignature);
  if (method && announceFound) WF_LOG_INFO(kTag, "jni:此函数存在");
  // Gone between lookup and call counts as missing too.
  if (!method || !bridge->callStaticVoidMethod(*method)) {
    WF_LOG_WARN(kTag, "jni:此函数不存在");
    return false;
  }
  return true;
}

bool AdsMgr::callJavaMethod(const char* methodName) { return call(methodName, false); }

// The name is matched at run time, so a mismatch with the Java side still compiles and shows only
// as a warning and false.
bool AdsMgr::javaShowMyAdOnStart() { return call("showMyAdOnStart", false); }
bool AdsMgr::javaShowBannerAd() { return call("showBannerAd", false); }
bool AdsMgr::javaLinkToScore() { return call("linkToScore", false); }
bool AdsMgr::javaLinkToMoreGame() { return call("linkToMoreGame", false); }

bool AdsMgr::javaShowMyAdOnGift() {
  const bool called = call("showMyAdOnGift", true);
  // Logged even after a failed call, so only `called` tells success.
  WF_LOG_INFO(kTag, "jni-java函数执行完毕");
  return called;
}
