// name_lookup.h: the desktop link's host-name lookup, run on a short-lived
// thread of its own so poll() never blocks. The link only ever asks whether
// the answer is in; a link that goes away first just lets go, and the
// thread ends on its own when the lookup returns, so nothing waits for a
// lookup that stalls.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/net/link.h"

namespace eng {

class PendingLookup {
 public:
  // Starts `lookUp` (the system's resolver when empty) for host and port.
  static std::shared_ptr<PendingLookup> start(NameLookup lookUp, std::string host,
                                              std::string port);
  // True once the answer is in; it is then moved into `answer`.
  bool take(NameAnswer& answer);

 private:
  void answer(NameAnswer answer);

  std::mutex mutex_;
  bool done_ = false;
  NameAnswer answer_;
};

// The system's resolver, blocking: what a lookup runs unless told otherwise.
NameAnswer systemLookup(const std::string& host, const std::string& port);

}  // namespace eng
