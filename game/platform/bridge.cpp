// bridge.cpp: the nine exported bridge functions, shared by every back end.
// Each names its Java method, passes its argument through the current back
// end, reports the call to the observer and returns the method's int (0 when
// the method is missing or threw).
#include "game/platform/bridge.h"

#include <utility>

#include "engine/core/log.h"

namespace zorvane {
namespace {

PlatformBackend* gBackend = nullptr;  // null: the default back end
BridgeObserver gObserver;

JavaCallResult callJava(const char* fn, const char* method, const char* arg) {
  const char* text = arg ? arg : "";
  PlatformBackend& backend = gBackend ? *gBackend : defaultPlatformBackend();
  JavaCallResult result = backend.callStaticIntMethod(method, text);
  if (result.outcome != JavaCallOutcome::Returned) result.value = 0;
  if (result.outcome == JavaCallOutcome::Threw)
    eng::warnLog("platform call %s threw a Java exception; treated as 0", method);
  if (gObserver) gObserver(fn, text, result.value);
  return result;
}

}  // namespace

void setPlatformBackend(PlatformBackend* backend) {
  gBackend = backend;
}

int rewardedSavesLeft() {
  return (gBackend ? *gBackend : defaultPlatformBackend()).rewardedSavesLeft();
}

void setRewardedSavesLeft(int left) {
  (gBackend ? *gBackend : defaultPlatformBackend()).setRewardedSavesLeft(left);
}

void setBridgeObserver(BridgeObserver observer) {
  gObserver = std::move(observer);
}

}  // namespace zorvane

using zorvane::callJava;

extern "C" {

int openURL(const char* url) {
  return callJava("openURL", "playVideo", url).value;
}
int openListingsURL(const char* storeId) {
  return callJava("openListingsURL", "openListingsURL", storeId).value;
}
int fundNow(const char* arg) {
  return callJava("fundNow", "fundNow", arg).value;
}
int share(const char* text) {
  return callJava("share", "share", text).value;
}
int rateNow(const char* arg) {
  return callJava("rateNow", "rateNow", arg).value;
}
int displayAd(const char* arg) {
  return callJava("displayAd", "displayInterAds", arg).value;
}
int showAd(const char* arg) {
  return callJava("showAd", "showAd", arg).value;
}
int hideAd(const char* arg) {
  return callJava("hideAd", "hideAd", arg).value;
}

int checkVideo(const char* arg) {
  zorvane::JavaCallResult result = callJava("checkVideo", "checkFinishedVideo", arg);
  if (result.outcome == zorvane::JavaCallOutcome::Returned)
    eng::debugLog("\nVideo is completely seen dude!!%d\n", result.value);
  else if (result.outcome == zorvane::JavaCallOutcome::MethodMissing)
    eng::debugLog("\n Method not found!! ");
  return result.value;
}

}  // extern "C"
