// Ads facade: each Java-side call reaches its method on the app's helper
// class, a missing method is logged and skipped, the placeholders do nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/AdsMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/DesktopJavaMethods.h"
#include "engine/platform/JavaBridge.h"

namespace {

// Log lines and method runs go into the single events_ list, so a test can check how they
// interleave, while runs_ counts the runs by name. The bridge is a process-wide singleton, so it
// is cleared both before and after each test to keep registrations from leaking.
class AdsMgrTest : public ::testing::Test {
 protected:
  struct JavaCall {
    bool (AdsMgr::*call)();
    const char* method;
  };
  static constexpr JavaCall kCalls[] = {
      {&AdsMgr::javaShowMyAdOnStart, "showMyAdOnStart"}, {&AdsMgr::javaShowBannerAd, "showBannerAd"},
      {&AdsMgr::javaShowMyAdOnGift, "showMyAdOnGift"},   {&AdsMgr::javaLinkToScore, "linkToScore"},
      {&AdsMgr::javaLinkToMoreGame, "linkToMoreGame"},
  };

  void SetUp() override {
    bridge_->clear();
    // The sink captures this fixture, so TearDown has to replace it before the object is
    // destroyed.
    engine::log::setSink([this](engine::LogLevel, const std::string&, const std::string& text) { events_.push_back(text); });
  }
  void TearDown() override {
    engine::log::setSink({});
    bridge_->clear();
  }

  // Registers `method` on the helper class; running it notes "ran <method>".
  void registerMethod(const std::string& method, const std::string& signature = "()V") {
    // The callback captures the name by value because it runs long after the reference parameter
    // has gone.
    bridge_->registerStaticMethod(AdsMgr::kJavaClass, method, signature, [this, method] {
      ++runs_[method];
      events_.push_back("ran " + method);
    });
  }

  engine::JavaBridge* bridge_ = engine::JavaBridge::getInstance();
  std::map<std::string, int> runs_;
  std::vector<std::string> events_;  // log lines and method runs, in order
};

TEST_F(AdsMgrTest, EachJavaCallReachesItsMethodOnTheHelperClass) {
  EXPECT_STREQ(AdsMgr::kJavaClass, engine::kAppJavaClass);
  for (const JavaCall& c : kCalls) registerMethod(c.method);
  AdsMgr* ads = AdsMgr::getInstance();
  EXPECT_EQ(ads, AdsMgr::getInstance());
  for (const JavaCall& c : kCalls) {
    runs_.clear();
    EXPECT_TRUE((ads->*c.call)()) << c.method;
    // Comparing the whole map rather than one entry also catches a call that runs a second method
    // or runs its own twice.
    EXPECT_EQ(runs_, (std::map<std::string, int>{{c.method, 1}})) << c.method;
  }
  EXPECT_EQ(bridge_->getCallLog(), (std::vector<std::string>{"showMyAdOnStart", "showBannerAd", "showMyAdOnGift",
                                                             "linkToScore", "linkToMoreGame"}));
}

TEST_F(AdsMgrTest, AMissingMethodIsLoggedAndSkipped) {
  // Same names under another signature or class are not the methods asked for.
  for (const JavaCall& c : kCalls) {
    registerMethod(c.method, "(I)V");
    // Java methods are found by class, name and signature together. These registrations each
    // differ in one part, so a lookup that ignored it would run something and fill runs_.
    bridge_->registerStaticMethod("com/Palvek/Orrin/Brask/showAdHelper", c.method, "()V", [this] { ++runs_["other"]; });
  }
  for (const JavaCall& c : kCalls) {
    events_.clear();
    EXPECT_FALSE((AdsMgr::getInstance()->*c.call)()) << c.method;
    ASSERT_FALSE(events_.empty()) << c.method;
    // Just the first line is compared, because the gift call logs another line after the failed
    // lookup.
    EXPECT_EQ(events_.front(), "jni:此函数不存在") << c.method;
  }
  EXPECT_TRUE(runs_.empty());
  EXPECT_TRUE(bridge_->getCallLog().empty());
}

TEST_F(AdsMgrTest, GiftAdLogsAroundTheCallFoundOrNot) {
  registerMethod("showMyAdOnGift");
  EXPECT_TRUE(AdsMgr::getInstance()->javaShowMyAdOnGift());
  EXPECT_EQ(events_, (std::vector<std::string>{"jni:此函数存在", "ran showMyAdOnGift", "jni-java函数执行完毕"}));

  bridge_->unregisterStaticMethod(AdsMgr::kJavaClass, "showMyAdOnGift", "()V");
  events_.clear();
  EXPECT_FALSE(AdsMgr::getInstance()->javaShowMyAdOnGift());
  EXPECT_EQ(events_, (std::vector<std::string>{"jni:此函数不存在", "jni-java函数执行完毕"}));
}

TEST_F(AdsMgrTest, AdvertisingPlaceholdersHaveNoEffect) {
  engine::registerDesktopJavaMethods(*bridge_);
  // Cleared after the registration, so anything logged there does not count against the
  // placeholders.
  events_.clear();
  AdsMgr* ads = AdsMgr::getInstance();
  ads->showBannerAd();
  ads->removeBannerAd();
  ads->loadInterstitialAd();
  ads->showInterstitialAd();
  ads->hideInterstitialAd();
  for (int wall = 0; wall < 4; ++wall) ads->showOfferWall(wall);
  ads->spendPoints(10.0f);
  EXPECT_EQ(ads->getRemainingPoints(), 0);
  AdsMgr::release();
  // The same pointer is expected after release(), so callers holding the facade keep a valid one.
  EXPECT_EQ(AdsMgr::getInstance(), ads);
  EXPECT_TRUE(bridge_->getCallLog().empty()) << "the facade must not reach the Java side";
  EXPECT_TRUE(events_.empty());
}

}  // namespace
