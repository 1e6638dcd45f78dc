// bridge.h: the game's only way out to the app's Java side. Nine exported
// functions with unmangled names each call one static method
// `int method(String)` of the Java class at kJavaClassPath, through the
// back end linked into the build: the JNI one in the phone library, the
// desktop services (desktop_services.h) everywhere else. Every call is reported to an optional
// observer so tests and the headless runner's event log can see what the game asked for.
#pragma once

#include <functional>
#include <string_view>

#define ZORVANE_BRIDGE_EXPORT __attribute__((visibility("default")))

extern "C" {
// 1 = the player may be saved now (save button); other callers ignore it.
ZORVANE_BRIDGE_EXPORT int openURL(const char* url);
ZORVANE_BRIDGE_EXPORT int openListingsURL(const char* storeId);
ZORVANE_BRIDGE_EXPORT int fundNow(const char* arg);
ZORVANE_BRIDGE_EXPORT int share(const char* text);
ZORVANE_BRIDGE_EXPORT int rateNow(const char* arg);
ZORVANE_BRIDGE_EXPORT int displayAd(const char* arg);
ZORVANE_BRIDGE_EXPORT int showAd(const char* arg);
ZORVANE_BRIDGE_EXPORT int hideAd(const char* arg);
// 1 = the rewarded video was watched to its end.
ZORVANE_BRIDGE_EXPORT int checkVideo(const char* arg);
}

namespace zorvane {

inline constexpr const char* kJavaClassPath = "com/Vantori/Zorvane/JniMethods";
inline constexpr const char* kJavaSignature = "(Ljava/lang/String;)I";
// The address the save-me offer's save button passes to openURL: a back end
// tells a rewarded-save request from the menu's video by it.
inline constexpr const char* kRewardedSaveAddress = "https://zorvane.invalid/save-me";

enum class JavaCallOutcome {
  Returned,       // the method ran; value is its result
  MethodMissing,  // class or method lookup failed; value is 0
  Threw,          // the method threw; the exception was cleared, value is 0
};

struct JavaCallResult {
  JavaCallOutcome outcome;
  int value;  // 0 unless outcome is Returned
};

// Calls a static `(Ljava/lang/String;)I` method of the Java class.
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  virtual JavaCallResult callStaticIntMethod(const char* method, const char* arg) = 0;
  // Rewarded saves still granted today, or -1 when the back end does not
  // know (the phone's Java side decides alone, when asked).
  virtual int rewardedSavesLeft() { return -1; }
  // Makes today's count leave `left` saves (a replay puts back what its
  // recording saw); a back end that does not count ignores it.
  virtual void setRewardedSavesLeft(int /*left*/) {}
};

// The current back end's rewardedSavesLeft (not one of the nine calls: it
// reaches no Java method).
int rewardedSavesLeft();
void setRewardedSavesLeft(int left);

// The back end this build links: JNI in the phone library, desktop elsewhere.
PlatformBackend& defaultPlatformBackend();
// Routes the nine calls to `backend`; null restores the default.
void setPlatformBackend(PlatformBackend* backend);

// fn is the exported function's name, arg its argument ("" for null).
using BridgeObserver = std::function<void(std::string_view fn, std::string_view arg, int result)>;
// Replaces the observer; an empty function removes it.
void setBridgeObserver(BridgeObserver observer);

}  // namespace zorvane
