// jni_bridge.cpp: the back end of the phone library. JNI_OnLoad keeps the
// Java VM and, while the loading class loader can see it, a global reference
// to the app's Java class (a native thread's own lookups may only see system
// classes). Each call looks the static method up by name and signature,
// passes a new Java string, returns the int, and leaves no pending exception
// and no local reference behind.
#include <jni.h>

#include "game/platform/bridge.h"

namespace zorvane {
namespace {

JavaVM* gVm = nullptr;
jclass gClass = nullptr;  // global reference, or null when the class was not found at load

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// The environment of the calling thread, attaching it (as a daemon, so it
// never holds the VM open) when it is not attached yet.
JNIEnv* currentEnv() {
  if (!gVm) return nullptr;
  void* env = nullptr;
  jint status = gVm->GetEnv(&env, JNI_VERSION_1_6);
  if (status == JNI_EDETACHED && gVm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK)
    return nullptr;
  if (status != JNI_OK && status != JNI_EDETACHED) return nullptr;
  return static_cast<JNIEnv*>(env);
}

// A local reference to the Java class, or null (no exception left pending).
jclass findClass(JNIEnv* env) {
  if (gClass) return static_cast<jclass>(env->NewLocalRef(gClass));
  jclass cls = env->FindClass(kJavaClassPath);
  clearException(env);
  return cls;
}

JavaCallResult callWithClass(JNIEnv* env, jclass cls, const char* method, const char* arg) {
  jmethodID id = env->GetStaticMethodID(cls, method, kJavaSignature);
  if (clearException(env) || !id) return {JavaCallOutcome::MethodMissing, 0};
  jstring text = env->NewStringUTF(arg);
  if (clearException(env) || !text) return {JavaCallOutcome::Threw, 0};
  jint value = env->CallStaticIntMethod(cls, id, text);
  env->DeleteLocalRef(text);
  if (clearException(env)) return {JavaCallOutcome::Threw, 0};
  return {JavaCallOutcome::Returned, static_cast<int>(value)};
}

class JniBackend final : public PlatformBackend {
 public:
  JavaCallResult callStaticIntMethod(const char* method, const char* arg) override {
    JNIEnv* env = currentEnv();
    if (!env) return {JavaCallOutcome::MethodMissing, 0};
    jclass cls = findClass(env);
    if (!cls) return {JavaCallOutcome::MethodMissing, 0};
    JavaCallResult result = callWithClass(env, cls, method, arg);
    env->DeleteLocalRef(cls);
    return result;
  }
};

}  // namespace

PlatformBackend& defaultPlatformBackend() {
  static JniBackend backend;
  return backend;
}

}  // namespace zorvane

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  using namespace zorvane;
  gVm = vm;
  JNIEnv* env = currentEnv();
  if (!env) return JNI_ERR;
  jclass cls = env->FindClass(kJavaClassPath);
  clearException(env);
  if (cls) {
    gClass = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
  }
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM*, void*) {
  using namespace zorvane;
  JNIEnv* env = currentEnv();
  if (env && gClass) env->DeleteGlobalRef(gClass);
  gClass = nullptr;
  gVm = nullptr;
}
