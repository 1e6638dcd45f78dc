/*
 * Passes the result of a blocking lookup from a detached thread to an owner that polls for it.
 * start() creates the object both sides share, the thread stores its result through answer(), and
 * take() returns false until then. A failure travels the same way, as an answer with an error and
 * no addresses.
 */
#include "engine/net/name_lookup.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <system_error>
#include <thread>

namespace eng {

std::shared_ptr<PendingLookup> PendingLookup::start(NameLookup lookUp, std::string host,
                                                    std::string port) {
  auto pending = std::make_shared<PendingLookup>();
  if (!lookUp) lookUp = systemLookup;
  try {
    // The thread keeps its own share of the answer's place, so the link may
    // be gone by the time the lookup returns.
    std::thread([pending, lookUp = std::move(lookUp), host = std::move(host),
                 port = std::move(port)] {
      // An exception leaving a thread's function would end the process, so it becomes an error
      // answer.
      try {
        pending->answer(lookUp(host, port));
      } catch (const std::exception& e) {
        pending->answer({{}, e.what()});
      }
    }).detach();
  } catch (const std::system_error&) {
    pending->answer({{}, "no thread was left to look the name up on"});
  }
  return pending;
}

bool PendingLookup::take(NameAnswer& answer) {
  std::lock_guard lock(mutex_);
  if (!done_) return false;
  // done_ stays set after the move, so only the first successful take() carries the answer; the
  // link drops its lookup then.
  answer = std::move(answer_);
  return true;
}

void PendingLookup::answer(NameAnswer answer) {
  std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
  done_ = true;
}

NameAnswer systemLookup(const std::string& host, const std::string& port) {
  // Never run: the synchronous resolve below only needs a context to belong to.
  boost::asio::io_context io(1);
  boost::asio::ip::tcp::resolver resolver(io);
  boost::system::error_code ec;
  const auto results = resolver.resolve(host, port, ec);
  NameAnswer found;
  if (ec) {
    found.error = ec.message();
    return found;
  }
  for (const auto& entry : results)
    found.addresses.push_back(entry.endpoint().address().to_string());
  if (found.addresses.empty()) found.error = "the name has no address";
  return found;
}

}  // namespace eng
