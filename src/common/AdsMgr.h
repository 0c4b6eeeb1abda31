// AdsMgr: the game's facade for advertising (banner, interstitial, offer wall)
// and its route to the app's Java helper class, whose static methods show
// the ads and open the store-rating and more-games pages.
#pragma once

class AdsMgr {
 public:
  // The app's helper class; every method the game calls on it is static "()V".
  static constexpr const char* kJavaClass = "com/Palvek/Orrin/Brask/gav52817/showAdHelper";
  static constexpr const char* kJavaSignature = "()V";

  // Stateless; created on first use, destroyed at process exit.
  static AdsMgr* getInstance();
  // Kept for the other services' symmetry; the instance lives on regardless.
  static void release();

  // Advertising placeholders. The call sites fix when each action belongs;
  // no advertising service sits behind them, so none has an effect.
  void showBannerAd();
  void removeBannerAd();
  void loadInterstitialAd();
  void showInterstitialAd();
  void hideInterstitialAd();
  // `wall` is the chooser's index, 0 to 3.
  void showOfferWall(int wall);
  // Always 0: there is no offer wall to earn points on.
  int getRemainingPoints();
  void spendPoints(float points);

  // The Java side. Each calls the helper's static method of the same name;
  // true when it was found and called. A missing method is logged and the
  // game carries on.
  bool javaShowMyAdOnStart();
  bool javaShowBannerAd();
  // Also logs before calling a found method and after the attempt.
  bool javaShowMyAdOnGift();
  bool javaLinkToScore();
  bool javaLinkToMoreGame();
  // The shared step: look the method up on kJavaClass and call it.
  bool callJavaMethod(const char* methodName);

 private:
  AdsMgr() = default;
  // With `announceFound`, logs that the method exists before calling it.
  static bool call(const char* methodName, bool announceFound);
};
