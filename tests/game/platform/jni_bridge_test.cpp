// The JNI back end in a real Java VM (with the VM's JNI checks on): a driver
// loads the phone library and a probe whose native entry makes the nine
// calls, against a full Java class (one of whose methods throws), one that
// lacks a method and has another with the wrong signature, and no class.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace {

struct DriverRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together

  // The text after "key=" on its line, or "<missing>".
  std::string field(const std::string& key) const {
    size_t at = output.find(key + "=");
    if (at == std::string::npos) return "<missing>";
    at += key.size() + 1;
    return output.substr(at, output.find('\n', at) - at);
  }
  bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

DriverRun runDriver(const std::string& variant) {
  std::string classes = ZORVANE_JAVA_CLASSES;
  std::string classpath = classes + "/driver";
  if (!variant.empty()) classpath += ":" + classes + "/" + variant;
  std::string command = std::string("'") + ZORVANE_JAVA + "' -Xcheck:jni -cp '" + classpath +
                        "' bridgetest.BridgeDriver '" + ZORVANE_JNI_BRIDGE + "' '" +
                        ZORVANE_JNI_PROBE + "' 2>&1";
  DriverRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const char* kSeen = "\nVideo is completely seen dude!!1\n";
const char* kNotFound = "\n Method not found!! ";

TEST(JniBridge, CallsReachJavaAndResultsComeBack) {
  struct Case {
    const char* variant;  // "" = no Java class on the class path
    const char* results;
    const char* calls;
    bool seen;   // checkFinishedVideo was found and returned
    bool threw;  // rateNow threw after recording its call
  };
  const Case cases[] = {
      {"full", "1,2,3,4,0,6,7,-8,1",
       "playVideo(https://example.invalid/video)|openListingsURL(com.Vantori.Skidrune)|"
       "fundNow(abc)|share(Stages cleared: 3 \\u00fc\\u4e2d)|rateNow(abc)|displayInterAds(abc)|"
       "showAd(abc)|hideAd(abc)|checkFinishedVideo(abc)",
       true, true},
      {"partial", "1,2,3,0,5,6,7,-8,0",
       "playVideo(https://example.invalid/video)|openListingsURL(com.Vantori.Skidrune)|"
       "fundNow(abc)|rateNow(abc)|displayInterAds(abc)|showAd(abc)|hideAd(abc)",
       false, false},
      {"", "0,0,0,0,0,0,0,0,0", "<no class>", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("variant '") + c.variant + "'");
    DriverRun run = runDriver(c.variant);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.field("results"), c.results);
    EXPECT_EQ(run.field("calls"), c.calls);
    EXPECT_EQ(run.field("repeat"), c.results) << "later calls are unaffected by earlier ones";
    EXPECT_EQ(run.has(kSeen), c.seen);
    EXPECT_EQ(run.has(kNotFound), !c.seen);
    EXPECT_FALSE(run.has("WARNING")) << "the VM's JNI checks complained:\n" << run.output;
    EXPECT_EQ(run.has("warning: platform call rateNow threw a Java exception; treated as 0"),
              c.threw);
    EXPECT_FALSE(run.has("Exception")) << "cleared, not left to the VM to print:\n" << run.output;
  }
}

}  // namespace
