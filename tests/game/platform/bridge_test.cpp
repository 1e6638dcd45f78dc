// Bridge functions over the desktop back end (no Java VM) and over a scripted
// back end: method names, results, the observer and the checkVideo lines.
#include "game/platform/bridge.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace zorvane {
namespace {

using BridgeFn = int (*)(const char*);

struct Call {
  const char* fn;
  BridgeFn call;
  const char* method;
};
// Pairs each exported bridge function with the Java method it should call. Three names differ:
// openURL calls playVideo, displayAd calls displayInterAds and checkVideo calls
// checkFinishedVideo. checkVideo stands last, so it gets the last scripted value in the first
// test.
const Call kCalls[] = {
    {"openURL", openURL, "playVideo"},
    {"openListingsURL", openListingsURL, "openListingsURL"},
    {"fundNow", fundNow, "fundNow"},
    {"share", share, "share"},
    {"rateNow", rateNow, "rateNow"},
    {"displayAd", displayAd, "displayInterAds"},
    {"showAd", showAd, "showAd"},
    {"hideAd", hideAd, "hideAd"},
    {"checkVideo", checkVideo, "checkFinishedVideo"},
};

struct Observed {
  std::string fn, arg;
  int result;
  bool operator==(const Observed&) const = default;
};

// Captures bridge calls, debug lines and warnings for one test.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setDebugQuiet(true);
    // The observers hold this fixture's address, so TearDown has to unregister them before the
    // fixture is destroyed.
    debugId_ = eng::addDebugObserver([this](std::string_view l) { debug.emplace_back(l); });
    warnId_ = eng::addWarningObserver([this](std::string_view l) { warnings.emplace_back(l); });
    setBridgeObserver([this](std::string_view fn, std::string_view arg, int result) {
      observed.push_back({std::string(fn), std::string(arg), result});
    });
  }
  void TearDown() override {
    setBridgeObserver({});
    // Test back ends are locals of the test body and are already destroyed here, so the bridge
    // must not keep the pointer for a later test.
    setPlatformBackend(nullptr);
    eng::removeDebugObserver(debugId_);
    eng::removeWarningObserver(warnId_);
    eng::setDebugQuiet(false);
  }

  std::vector<Observed> observed;
  std::vector<std::string> debug, warnings;

 private:
  int debugId_ = 0, warnId_ = 0;
};

// Answers from a table keyed by Java method name; records what it was asked.
class ScriptedBackend final : public PlatformBackend {
 public:
  std::map<std::string, JavaCallResult> answers;
  std::vector<std::pair<std::string, std::string>> asked;

  JavaCallResult callStaticIntMethod(const char* method, const char* arg) override {
    asked.emplace_back(method, arg);
    auto it = answers.find(method);
    // A method without an answer in the table reports MethodMissing, so a test scripts just the
    // methods it needs.
    return it == answers.end() ? JavaCallResult{JavaCallOutcome::MethodMissing, 0} : it->second;
  }
};

TEST_F(BridgeTest, EachFunctionCallsItsJavaMethodAndReturnsItsInt) {
  ScriptedBackend backend;
  int value = 10;
  // Values run from 10 in table order, so the ninth method, checkFinishedVideo, answers 18.
  // Distinct values reveal a function that reaches the wrong method.
  for (const Call& c : kCalls) backend.answers[c.method] = {JavaCallOutcome::Returned, value++};
  setPlatformBackend(&backend);

  value = 10;
  for (const Call& c : kCalls) {
    EXPECT_EQ(c.call("abc"), value) << c.fn;
    EXPECT_EQ(backend.asked.back(), (std::pair<std::string, std::string>{c.method, "abc"}));
    EXPECT_EQ(observed.back(), (Observed{c.fn, "abc", value}));
    ++value;
  }
  // Nine calls leave one debug line, the one from checkVideo, and its text ends with the 18 that
  // the call returned.
  EXPECT_EQ(debug, std::vector<std::string>{"\nVideo is completely seen dude!!18\n"});
}

TEST_F(BridgeTest, CheckVideoOutcomes) {
  struct Case {
    JavaCallOutcome outcome;
    int scripted;
    int result;
    std::vector<std::string> debug;
    size_t warnings;
  };
  const Case cases[] = {
      {JavaCallOutcome::Returned, 1, 1, {"\nVideo is completely seen dude!!1\n"}, 0},
      {JavaCallOutcome::Returned, 0, 0, {"\nVideo is completely seen dude!!0\n"}, 0},
      {JavaCallOutcome::MethodMissing, 0, 0, {"\n Method not found!! "}, 0},
      // A back end must not leak a value with a failure; the bridge forces 0.
      {JavaCallOutcome::Threw, 7, 0, {}, 1},
  };
  for (const Case& c : cases) {
    ScriptedBackend backend;
    backend.answers["checkFinishedVideo"] = {c.outcome, c.scripted};
    setPlatformBackend(&backend);
    // The cases share one fixture, so lines from the case before would be counted again. observed
    // needs no clearing because just its last entry is read.
    debug.clear();
    warnings.clear();
    EXPECT_EQ(checkVideo("abc"), c.result);
    EXPECT_EQ(debug, c.debug);
    EXPECT_EQ(warnings.size(), c.warnings);
    EXPECT_EQ(observed.back().result, c.result);
  }
}

TEST_F(BridgeTest, NullArgumentIsPassedAsEmptyText) {
  ScriptedBackend backend;
  backend.answers["share"] = {JavaCallOutcome::Returned, 3};
  setPlatformBackend(&backend);
  EXPECT_EQ(share(nullptr), 3);
  // The back end builds a std::string from arg, which is undefined for a null pointer, so the
  // bridge has to swap null for empty text before it asks.
  EXPECT_EQ(backend.asked.back().second, "");
  EXPECT_EQ(observed.back(), (Observed{"share", "", 3}));
}

}  // namespace
}  // namespace zorvane
