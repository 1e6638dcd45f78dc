// jni_probe.cpp: the native entry of the Java bridge driver. It runs the nine
// bridge functions `rounds` times with the driver's arguments, in one native
// frame, and returns the last round's results.
#include <jni.h>

#include <array>

#include "game/platform/bridge.h"

namespace {

using BridgeFn = int (*)(const char*);
constexpr std::array<BridgeFn, 9> kCalls = {openURL,   openListingsURL, fundNow, share,     rateNow,
                                            displayAd, showAd,          hideAd,  checkVideo};

int callWithJavaString(JNIEnv* env, jobjectArray args, jsize i) {
  auto text = static_cast<jstring>(env->GetObjectArrayElement(args, i));
  const char* utf = env->GetStringUTFChars(text, nullptr);
  int result = kCalls[static_cast<size_t>(i)](utf);
  env->ReleaseStringUTFChars(text, utf);
  env->DeleteLocalRef(text);
  return result;
}

}  // namespace

extern "C" JNIEXPORT jintArray JNICALL Java_bridgetest_BridgeDriver_runCalls(JNIEnv* env, jclass,
                                                                             jobjectArray args,
                                                                             jint rounds) {
  std::array<jint, kCalls.size()> results{};
  for (jint round = 0; round < rounds; ++round)
    for (jsize i = 0; i < static_cast<jsize>(kCalls.size()); ++i)
      results[static_cast<size_t>(i)] = callWithJavaString(env, args, i);
  jintArray out = env->NewIntArray(static_cast<jsize>(results.size()));
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(results.size()), results.data());
  return out;
}
