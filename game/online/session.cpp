// session.cpp: the online session's state machine over one relay link.
#include "game/online/session.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace zorvane::online {
namespace {

// How far ahead of the last step run the other side's input may reach: its
// delay, twice over, and room for reordering. Further is refused, so a
// hostile peer cannot make this side hold unbounded input.
constexpr uint64_t kStepsAhead = 2 * kMaxDelay + 64;
// Lines of the other side kept while they cannot be used yet (reordered
// ahead of its greeting or of the start).
constexpr size_t kMaxEarlyLines = 1024;

}  // namespace

Session::Session(std::unique_ptr<eng::Link> link, SessionConfig config)
    : link_(std::move(link)), config_(std::move(config)) {
  waitingSince_ = now();
}

double Session::now() const {
  if (config_.clock) return config_.clock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The desktop's and the page's links already name the relay they could not
// reach and say why; a reason that does not name it gets its address in front.
std::string Session::connectFailure(const std::string& why) const {
  if (why.find("relay") != std::string::npos) return why;
  return "cannot reach the relay at " + config_.relay + ": " + why;
}

void Session::poll() {
  link_->poll();
  if (phase_ == Phase::Connecting && !asked_ && link_->state() == eng::Link::State::Open) {
    asked_ = true;
    link_->send(config_.role == Role::Host ? "host" : "join " + config_.room);
    phase_ = Phase::WaitingForPeer;
  }
  for (std::string message; phase_ != Phase::Ended && link_->receive(message);)
    readMessage(message);
  if (phase_ == Phase::Ended) return;
  if (link_->state() == eng::Link::State::Closed) {
    const std::string why = link_->closeReason().empty() ? "the link closed" : link_->closeReason();
    if (phase_ == Phase::Connecting) return endWith(connectFailure(why));
    if (phase_ != Phase::Playing) return endWith("online play stopped: " + why);
    if (!peerFinished_) {
      peerFinished_ = true;
      peerLast_ = taken_;
      peerWhy_ = why;
    }
  }
  if (phase_ == Phase::Greeting && now() - waitingSince_ > kAnswerSeconds)
    return endWith("online play stopped: the other player's game does not answer");
  if (phase_ == Phase::Playing) {
    noticeGonePeer();
    if (!pending_.empty() || emptyTo_ != 0)
      if (now() - lastBatch_ >= kBatchSeconds) flush();
  }
}

// The other side has stopped: once the next step needs input it will never
// send, the session is over.
void Session::noticeGonePeer() {
  if (!peerFinished_ || finished_ || phase_ != Phase::Playing) return;
  const uint64_t next = taken_ + 1;
  if (next <= uint64_t(delay_) || peer_.steps.count(next)) return;
  // Its input up to its last step and the delay went out before its goodbye,
  // and may still be on the way behind it (delayed or reordered).
  if (peerSaidBye_ && link_->state() != eng::Link::State::Closed &&
      next <= peerLast_ + uint64_t(delay_))
    return;
  if (peerWhy_ == kDone)
    endWith("online play ended: the other player's game reached its end at step " +
            std::to_string(peerLast_));
  else if (peerWhy_ == "quit" || peerWhy_.empty())
    endWith("online play stopped: the other player left");
  else
    endWith("online play stopped: " + peerWhy_);
}

// Queues `line` for the next batch, after the empty steps before it.
void Session::send(const std::string& line) {
  flushEmptyRun();
  pending_.push_back(line);
}

// Sends `line` at once, after whatever is waiting (the order is kept).
void Session::sendNow(const std::string& line) {
  send(line);
  flush();
}

// A run of empty steps becomes one heartbeat line.
void Session::flushEmptyRun() {
  if (emptyTo_ == 0) return;
  Line empty;
  empty.kind = Line::Kind::Empty;
  empty.number = emptyFrom_;
  empty.to = emptyTo_;
  pending_.push_back(formatLine(empty));
  emptyFrom_ = emptyTo_ = 0;
}

void Session::flush() {
  flushEmptyRun();
  std::string message;
  for (const std::string& line : pending_) {
    if (!message.empty() && message.size() + 1 + line.size() > kMaxMessageBytes) {
      link_->send(std::move(message));
      message.clear();
    }
    if (!message.empty()) message += '\n';
    message += line;
  }
  if (!message.empty()) link_->send(std::move(message));
  pending_.clear();
  lastBatch_ = now();
}

void Session::endWith(const std::string& message) {
  if (phase_ == Phase::Ended) return;
  // What this side still had to say goes out: its last hash tells the other
  // side of a desync in the same words.
  if (phase_ == Phase::Playing || phase_ == Phase::Greeting) flush();
  phase_ = Phase::Ended;
  endMessage_ = message;
}

void Session::readMessage(const std::string& message) {
  if (phase_ == Phase::Connecting || phase_ == Phase::WaitingForPeer) return readRelay(message);
  if (message.size() > kMaxMessageBytes)
    return endWith("online play stopped: the other player's game sent a message of " +
                   std::to_string(message.size()) + " bytes, more than " +
                   std::to_string(kMaxMessageBytes));
  size_t from = 0;
  while (phase_ != Phase::Ended && from <= message.size()) {
    const size_t end = std::min(message.find('\n', from), message.size());
    Line line;
    std::string why;
    if (!parseLine(std::string_view(message).substr(from, end - from), line, why))
      return endWith("online play stopped: the other player's game sent " + why);
    readLine(line);
    from = end + 1;
  }
}

void Session::readRelay(const std::string& message) {
  if (message.starts_with("room ") && config_.role == Role::Host && room_.empty()) {
    room_ = message.substr(5, 16);
    return;
  }
  if (message == "peer") {
    phase_ = Phase::Greeting;
    waitingSince_ = now();
    Line hello;
    hello.kind = Line::Kind::Hello;
    hello.protocol = kProtocolVersion;
    hello.build = config_.build;
    hello.simulation = config_.simulation;
    sendNow(formatLine(hello));
    return;
  }
  if (message.starts_with("error ")) return endWith("the relay refused: " + message.substr(6, 200));
  endWith("the relay at " + config_.relay + " said something this game cannot read");
}

void Session::readLine(const Line& line) {
  const bool setUp = line.kind == Line::Kind::Hello || line.kind == Line::Kind::Ping ||
                     line.kind == Line::Kind::Pong || line.kind == Line::Kind::Start;
  // Reordering may bring lines ahead of the greeting or the start they follow.
  if ((!greeted_ && line.kind != Line::Kind::Hello) || (phase_ != Phase::Playing && !setUp)) {
    if (early_.size() == kMaxEarlyLines)
      return endWith(
          "online play stopped: the other player's game sent too much before it greeted");
    early_.push_back(line);
    return;
  }
  switch (line.kind) {
    case Line::Kind::Hello:
      return readHello(line);
    case Line::Kind::Ping: {
      Line pong = line;
      pong.kind = Line::Kind::Pong;
      return sendNow(formatLine(pong));
    }
    case Line::Kind::Pong:
      if (config_.role != Role::Host || line.number != roundTrips_.size() + 1)
        return endWith(
            "online play stopped: the other player's game sent an answer it was not asked for");
      roundTrips_.push_back(now() - pingSent_);
      return sendPing();
    case Line::Kind::Start:
      return readStart(line);
    case Line::Kind::Step:
    case Line::Kind::Empty:
      return readPeerStep(line);
    case Line::Kind::Hash:
      return readPeerHash(line.number, line.hash);
    case Line::Kind::Bye:
      if (peerSaidBye_)
        return endWith("online play stopped: the other player's game sent a second goodbye");
      peerFinished_ = peerSaidBye_ = true;
      peerLast_ = line.number;
      peerLastHash_ = line.hash;
      peerWhy_ = line.text;
      compareFinalHashes();
      return noticeGonePeer();
  }
}

std::string Session::version(const std::string& build, const std::string& simulation,
                             int protocol) const {
  std::string text = "build " + build + " (simulation " + simulation;
  if (protocol != kProtocolVersion) text += ", protocol " + std::to_string(protocol);
  return text + ")";
}

void Session::readHello(const Line& line) {
  if (greeted_)
    return endWith("online play stopped: the other player's game sent a second greeting");
  if (line.protocol != kProtocolVersion || line.build != config_.build ||
      line.simulation != config_.simulation) {
    const std::string mine = version(config_.build, config_.simulation, kProtocolVersion);
    const std::string theirs = version(line.build, line.simulation, line.protocol);
    const bool host = config_.role == Role::Host;
    return endWith("online play refused: the host runs " + (host ? mine : theirs) +
                   " and the guest " + (host ? theirs : mine) + "; both need the same version");
  }
  greeted_ = true;
  if (config_.role == Role::Host) sendPing();
  std::vector<Line> early = std::exchange(early_, {});
  for (const Line& l : early)
    if (phase_ != Phase::Ended) readLine(l);
}

// The host's next round trip, or the start once they are all measured.
void Session::sendPing() {
  waitingSince_ = pingSent_ = now();
  if (roundTrips_.size() < size_t(kPings)) {
    Line ping;
    ping.kind = Line::Kind::Ping;
    ping.number = roundTrips_.size() + 1;
    return sendNow(formatLine(ping));
  }
  Line start;
  start.kind = Line::Kind::Start;
  start.number = seed_ = config_.seed;
  start.delay = delay_ = chooseDelay(*std::max_element(roundTrips_.begin(), roundTrips_.end()));
  start.text = setup_ = config_.setup;
  sendNow(formatLine(start));
  phase_ = Phase::Playing;
}

void Session::readStart(const Line& line) {
  if (config_.role != Role::Guest || phase_ == Phase::Playing)
    return endWith("online play stopped: the other player's game sent a start it may not send");
  seed_ = line.number;
  delay_ = line.delay;
  setup_ = line.text;
  phase_ = Phase::Playing;
  std::vector<Line> early = std::exchange(early_, {});
  for (const Line& l : early)
    if (phase_ != Phase::Ended) readLine(l);
}

// A step the other side may send input for now: after its delay's empty
// steps, not one already run, not too far ahead.
bool Session::acceptsStep(uint64_t step) const {
  return step > uint64_t(delay_) && step > taken_ && step <= taken_ + kStepsAhead;
}

void Session::readPeerStep(const Line& line) {
  const uint64_t last = line.kind == Line::Kind::Step ? line.number : line.to;
  for (uint64_t step = line.number; step <= last; ++step) {
    if (!acceptsStep(step) || peer_.steps.count(step))
      return endWith("online play stopped: the other player's game sent input for step " +
                     std::to_string(step) + (peer_.steps.count(step) ? " twice" : " out of turn"));
    peer_.steps[step] =
        line.kind == Line::Kind::Step ? line.events : std::vector<eng::DeliveredInput>{};
  }
}

void Session::readPeerHash(uint64_t step, uint64_t hash) {
  if (step % kHashSteps != 0 || step + kStepsAhead <= taken_ || step > taken_ + kStepsAhead ||
      peer_.hashes.count(step))
    return endWith("online play stopped: the other player's game sent a state hash for step " +
                   std::to_string(step) + " out of turn");
  peer_.hashes[step] = hash;
  compareHashes(step);
}

void Session::compareHashes(uint64_t step) {
  const auto mine = local_.hashes.find(step), theirs = peer_.hashes.find(step);
  if (mine == local_.hashes.end() || theirs == peer_.hashes.end()) return;
  const uint64_t own = mine->second, other = theirs->second;
  local_.hashes.erase(mine);
  peer_.hashes.erase(theirs);
  reportApart(step, own, other);
}

// Both runs reached their end after the same step: their states then must
// be one, or the games ended apart (a session can end between two periodic
// hashes). A side that left, or sides that stop at different steps, have
// nothing to compare.
void Session::compareFinalHashes() {
  if (!finished_ || !peerSaidBye_ || lastWhy_ != kDone || peerWhy_ != kDone || last_ != peerLast_ ||
      phase_ != Phase::Playing)
    return;
  reportApart(last_, lastHash_, peerLastHash_);
}

void Session::reportApart(uint64_t step, uint64_t mine, uint64_t theirs) {
  if (mine == theirs) return;
  const bool host = config_.role == Role::Host;
  endWith("online play stopped: the two games went apart by step " + std::to_string(step) +
          " (host " + formatHash(host ? mine : theirs) + ", guest " +
          formatHash(host ? theirs : mine) + "); both keep their replays");
}

void Session::addLocalInput(uint64_t step, const std::vector<eng::DeliveredInput>& events) {
  if (phase_ != Phase::Playing || step != nextLocal_ || finished_) return;
  ++nextLocal_;
  carry_.insert(carry_.end(), events.begin(), events.end());
  const size_t count = std::min(carry_.size(), kMaxEventsPerStep);
  std::vector<eng::DeliveredInput> now(carry_.begin(), carry_.begin() + long(count));
  carry_.erase(carry_.begin(), carry_.begin() + long(count));
  const uint64_t target = step + uint64_t(delay_);
  if (now.empty()) {
    if (emptyTo_ == 0) emptyFrom_ = target;
    emptyTo_ = target;
  } else {
    flushEmptyRun();
    send(formatStep(target, now));
  }
  local_.steps[target] = std::move(now);
}

bool Session::hasStep(uint64_t step) const {
  if (phase_ != Phase::Playing) return false;
  if (step <= uint64_t(delay_)) return true;
  return local_.steps.count(step) && peer_.steps.count(step);
}

void Session::takeStep(uint64_t step, std::vector<eng::DeliveredInput>& merged) {
  merged.clear();
  if (!hasStep(step)) return;
  auto append = [&merged](Side& side, uint64_t at, bool guest) {
    const auto it = side.steps.find(at);
    if (it == side.steps.end()) return;
    for (eng::DeliveredInput e : it->second) {
      e.source = markSource(e.source, guest ? Device::Guest : Device::Host);
      merged.push_back(e);
    }
    side.steps.erase(it);
  };
  const bool host = config_.role == Role::Host;
  append(host ? local_ : peer_, step, false);
  append(host ? peer_ : local_, step, true);
  taken_ = std::max(taken_, step);
}

void Session::addLocalHash(uint64_t step, uint64_t hash) {
  if (phase_ != Phase::Playing || finished_) return;
  local_.hashes[step] = hash;
  Line line;
  line.kind = Line::Kind::Hash;
  line.number = step;
  line.hash = hash;
  send(formatLine(line));
  compareHashes(step);
}

void Session::finish(uint64_t last, uint64_t hash, const std::string& why) {
  if (finished_) return;
  finished_ = true;
  last_ = last;
  lastHash_ = hash;
  lastWhy_ = why;
  if (!link_ || link_->state() == eng::Link::State::Closed) return;
  Line bye;
  bye.kind = Line::Kind::Bye;
  bye.number = last;
  bye.hash = hash;
  bye.text = why;
  sendNow(formatLine(bye));
  compareFinalHashes();
}

bool Session::closedDown() const {
  return peerFinished_ || link_->state() == eng::Link::State::Closed;
}

void Session::hangUp() {
  link_->close();
}

void Session::leave() {
  finish(taken_, 0, "quit");
  link_->close();
  endWith("");
}

}  // namespace zorvane::online
