// stop_signals.cpp: the handler only notes the signal; the loops look.
#include "engine/platform/stop_signals.h"

#include <signal.h>

namespace eng {
namespace {

volatile sig_atomic_t received = 0;

void note(int signal) {
  received = signal;
}

}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the next one takes the default way
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int stopSignal() {
  return received;
}

}  // namespace eng
