// desktop_bridge.cpp: the back end for builds without a Java VM. The Java
// class is never there, so every lookup fails and every call returns 0
// (saving after a rewarded video is therefore always refused).
#include "game/platform/bridge.h"

namespace zorvane {
namespace {

class DesktopBackend final : public PlatformBackend {
 public:
  JavaCallResult callStaticIntMethod(const char*, const char*) override {
    return {JavaCallOutcome::MethodMissing, 0};
  }
};

}  // namespace

PlatformBackend& defaultPlatformBackend() {
  static DesktopBackend backend;
  return backend;
}

}  // namespace zorvane
