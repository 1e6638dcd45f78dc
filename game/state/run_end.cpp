// run_end.cpp: the requested exit status, and the director told to stop.
#include "game/state/run_end.h"

#include "engine/core/director.h"

namespace zorvane {
namespace {

int exitStatus = 0;

}  // namespace

void requestExit(int status) {
  exitStatus = status;
  eng::Director::get().end();
}

int requestedExitStatus() {
  return exitStatus;
}

void clearExitRequest() {
  exitStatus = 0;
}

}  // namespace zorvane
