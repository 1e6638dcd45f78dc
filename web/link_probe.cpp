// link_probe.cpp: the browser's net link on its own, for the page test
// (scripts/ci/web/link_test.mjs). `link_probe host ADDRESS` hosts a room,
// `link_probe join ADDRESS CODE` joins one; once paired each side sends
// `count` numbered messages and checks the other's arrive in order. Every
// step is one console line the test reads: "room CODE", "paired",
// "received N in order", "out of order: ...", "closed: REASON".
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/net/link.h"

namespace {

constexpr int kCount = 100;

struct Probe {
  std::unique_ptr<eng::Link> link;
  bool paired = false, reported = false, done = false;
  int received = 0;
};
Probe probe;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
}

void take(const std::string& message) {
  if (!probe.paired) {
    if (message.starts_with("room ")) say(message);
    if (message == "peer") {
      probe.paired = true;
      say("paired");
      for (int i = 0; i < kCount; ++i) probe.link->send("n " + std::to_string(i));
    }
    if (message.starts_with("error ")) say(message);
    return;
  }
  if (message != "n " + std::to_string(probe.received)) {
    say("out of order: \"" + message + "\" after " + std::to_string(probe.received));
    return;
  }
  if (++probe.received == kCount) say("received " + std::to_string(kCount) + " in order");
}

void frame() {
  probe.link->poll();
  for (std::string message; probe.link->receive(message);) take(message);
  if (probe.link->state() == eng::Link::State::Closed && !probe.done) {
    probe.done = true;
    say("closed: " + probe.link->closeReason());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    say("usage: link_probe host ADDRESS | join ADDRESS CODE");
    return 2;
  }
  const std::string role = argv[1];
  probe.link = eng::openLink(argv[2]);
  probe.link->send(role == "host" ? "host" : "join " + std::string(argc > 3 ? argv[3] : ""));
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
