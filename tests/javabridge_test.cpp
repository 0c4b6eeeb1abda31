// The Java-side registry: the desktop's five helpers, lookups that miss,
// registration by tests, and the call log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/DesktopJavaMethods.h"
#include "engine/platform/JavaBridge.h"
#include "support/LogCapture.h"

namespace {

// Exercises a registry that finds a callable by class path, method name and signature together.
// The path is to register, look up an info with getStaticMethodInfo, then pass it to
// callStaticVoidMethod, which adds the bare method name to the call log if something ran. The
// first three tests use a bridge of their own, so nothing carries over; the last works on the
// process-wide one and clears it before and after.
constexpr const char* kClass = "com/Palvek/Orrin/Brask/gav52817/showAdHelper";
const std::vector<std::string> kDesktopMethods = {"showMyAdOnStart", "showBannerAd", "showMyAdOnGift",
                                                  "linkToScore", "linkToMoreGame"};

TEST(JavaBridge, DesktopMethodsAreFoundLogAndAreRecordedInOrder) {
  engine::JavaBridge bridge;
  engine::registerDesktopJavaMethods(bridge);
  LogCapture capture;
  for (const std::string& name : kDesktopMethods) {
    const auto info = bridge.getStaticMethodInfo(kClass, name, "()V");
    ASSERT_TRUE(info.has_value()) << name;
    EXPECT_TRUE(bridge.callStaticVoidMethod(*info));
    // Read again after each call, so the last line is the one the method just run has logged.
    const auto infoLines = capture.texts(engine::LogLevel::Info);
    ASSERT_FALSE(infoLines.empty());
    EXPECT_NE(infoLines.back().find(name), std::string::npos) << infoLines.back();
  }
  EXPECT_EQ(bridge.getCallLog(), kDesktopMethods);
  bridge.clearCallLog();
  EXPECT_TRUE(bridge.getCallLog().empty());
}

TEST(JavaBridge, LookupMissesUnlessClassMethodAndSignatureAllMatch) {
  engine::JavaBridge bridge;
  engine::registerDesktopJavaMethods(bridge);
  struct Case {
    const char *classPath, *method, *signature;
  };
  // The first five cases each spoil one part of a valid key: the name, the signature, the letter
  // case, an empty signature, and a class path lacking one segment.
  for (const Case c : {Case{kClass, "showInterstitialAd", "()V"}, Case{kClass, "linkToScore", "(I)V"},
                       Case{kClass, "linktoscore", "()V"}, Case{kClass, "linkToScore", ""},
                       Case{"com/Palvek/Orrin/Brask/showAdHelper", "linkToScore", "()V"},
                       Case{"", "", ""}}) {
    SCOPED_TRACE(std::string(c.classPath) + " " + c.method + " " + c.signature);
    EXPECT_FALSE(bridge.getStaticMethodInfo(c.classPath, c.method, c.signature).has_value());
    // The info is built by hand, so the call itself has to check the registry and not rely on an
    // earlier lookup.
    EXPECT_FALSE(bridge.callStaticVoidMethod({c.classPath, c.method, c.signature}));
  }
  EXPECT_TRUE(bridge.getCallLog().empty());
}

TEST(JavaBridge, TestsRegisterReplaceAndUnregisterTheirOwnMethods) {
  engine::JavaBridge bridge;
  std::vector<std::string> ran;
  // An empty callable is refused, so a lookup cannot find a method that has nothing to run.
  EXPECT_FALSE(bridge.registerStaticMethod("t/Probe", "ping", "()V", {}));
  EXPECT_TRUE(bridge.registerStaticMethod("t/Probe", "ping", "()V", [&] { ran.push_back("first"); }));
  // The same three-part key replaces the callable; only "second" runs below.
  EXPECT_TRUE(bridge.registerStaticMethod("t/Probe", "ping", "()V", [&] { ran.push_back("second"); }));
  const auto ping = bridge.getStaticMethodInfo("t/Probe", "ping", "()V");
  ASSERT_TRUE(ping.has_value());
  EXPECT_TRUE(bridge.callStaticVoidMethod(*ping));
  EXPECT_EQ(ran, std::vector<std::string>{"second"});

  // A method may take itself out of the registry while it runs.
  EXPECT_TRUE(bridge.registerStaticMethod("t/Probe", "once", "()V", [&] {
    ran.push_back("once");
    // Removes the entry whose callable is still executing, so the bridge has to keep that callable
    // alive until it returns.
    bridge.unregisterStaticMethod("t/Probe", "once", "()V");
  }));
  const auto once = bridge.getStaticMethodInfo("t/Probe", "once", "()V");
  ASSERT_TRUE(once.has_value());
  EXPECT_TRUE(bridge.callStaticVoidMethod(*once));
  // An info is a key, not a hold on the method: the one that worked a line earlier fails once the
  // entry is gone.
  EXPECT_FALSE(bridge.callStaticVoidMethod(*once));
  EXPECT_FALSE(bridge.getStaticMethodInfo("t/Probe", "once", "()V").has_value());

  EXPECT_TRUE(bridge.unregisterStaticMethod("t/Probe", "ping", "()V"));
  EXPECT_FALSE(bridge.unregisterStaticMethod("t/Probe", "ping", "()V"));
  EXPECT_FALSE(bridge.callStaticVoidMethod(*ping));
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "once"}));
  // The calls that returned false left no entry.
  EXPECT_EQ(bridge.getCallLog(), (std::vector<std::string>{"ping", "once"}));
}

TEST(JavaBridge, ProcessRegistryIsWhatStartUpFills) {
  engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
  EXPECT_EQ(bridge, engine::JavaBridge::getInstance());
  // The instance is shared by the whole process, so methods registered earlier must not make the
  // lookups below succeed.
  bridge->clear();
  engine::registerDesktopJavaMethods();
  for (const std::string& name : kDesktopMethods)
    EXPECT_TRUE(bridge->getStaticMethodInfo(kClass, name, "()V").has_value()) << name;
  bridge->clear();
  EXPECT_FALSE(bridge->getStaticMethodInfo(kClass, "linkToScore", "()V").has_value());
}

}  // namespace
