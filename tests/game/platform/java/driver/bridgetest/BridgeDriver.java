// Loads the native bridge library as a phone app would (its JNI_OnLoad keeps
// the VM), then a probe library whose native entry runs the nine bridge
// calls. Prints what came back and what reached the Java class, one line
// each, for the C++ test to compare:
//   results=<nine ints>   calls=<method(arg)|...>   repeat=<nine ints>
// Non-ASCII characters are printed as \\uXXXX so the output does not depend
// on the console encoding.
package bridgetest;

import java.util.List;
import java.util.StringJoiner;

public final class BridgeDriver {
  private static native int[] runCalls(String[] args, int rounds);

  static final String[] ARGS = {
      "https://example.invalid/video", "com.Vantori.Skidrune", "abc",
      "Stages cleared: 3 \u00fc\u4e2d", "abc", "abc", "abc", "abc", "abc"};

  public static void main(String[] argv) throws Exception {
    System.load(argv[0]);
    System.load(argv[1]);
    System.out.println("results=" + join(runCalls(ARGS, 1)));
    List<?> calls = recordedCalls();
    System.out.println("calls=" + (calls == null ? "<no class>" : escape(String.join("|", toStrings(calls)))));
    if (calls != null) calls.clear();
    System.out.println("repeat=" + join(runCalls(ARGS, 20)));
    System.out.flush();
  }

  private static List<?> recordedCalls() throws Exception {
    try {
      Class<?> c = Class.forName("com.Vantori.Zorvane.JniMethods");
      return (List<?>) c.getField("calls").get(null);
    } catch (ClassNotFoundException e) {
      return null;
    }
  }

  private static List<String> toStrings(List<?> list) {
    return list.stream().map(Object::toString).toList();
  }

  private static String join(int[] values) {
    StringJoiner j = new StringJoiner(",");
    for (int v : values) j.add(Integer.toString(v));
    return j.toString();
  }

  private static String escape(String s) {
    StringBuilder b = new StringBuilder();
    for (char ch : s.toCharArray()) {
      if (ch < 128) b.append(ch);
      else b.append(String.format("\\u%04x", (int) ch));
    }
    return b.toString();
  }
}
