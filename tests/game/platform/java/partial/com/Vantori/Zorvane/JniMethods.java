// A build of the app's Java class that lacks checkFinishedVideo and whose
// share has the wrong signature: both lookups must fail.
package com.Vantori.Zorvane;

import java.util.ArrayList;
import java.util.List;

public final class JniMethods {
  public static final List<String> calls = new ArrayList<>();

  private static int record(String method, String arg, int result) {
    calls.add(method + "(" + arg + ")");
    return result;
  }

  public static int playVideo(String arg) { return record("playVideo", arg, 1); }
  public static int openListingsURL(String arg) { return record("openListingsURL", arg, 2); }
  public static int fundNow(String arg) { return record("fundNow", arg, 3); }
  public static void share(String arg) { record("share", arg, 4); }
  public static int rateNow(String arg) { return record("rateNow", arg, 5); }
  public static int displayInterAds(String arg) { return record("displayInterAds", arg, 6); }
  public static int showAd(String arg) { return record("showAd", arg, 7); }
  public static int hideAd(String arg) { return record("hideAd", arg, -8); }
}
