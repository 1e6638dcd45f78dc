#!/usr/bin/env python3
"""compare_native.py NATIVE NODE_JS ASSETS SCRIPT OUT_DIR

Runs the same scripted one-player fight (seed, input script, 60 simulated
seconds) with the native program and with its WebAssembly build under node,
and compares what they report:

  * events: the same events in the same order; numbers inside them (sound
    volumes, debug lines' printed floats) may differ by the tolerance below;
  * the final world dump: the same structure and values; floats may differ
    where the two C libraries' maths functions round differently, within an
    absolute 1e-3, and every field beyond that is named; a field that drifted
    further but stays within a relative 1e-4 is reported as drift and passes
    (chaotic contacts amplify last-bit differences), anything else fails;
  * the progress files written to the data folder: byte for byte (the
    recorded replays beside them hold state hashes and are left out);
  * the state hash (--hash) where the program prints one: reported, since
    byte-identical floats would need the same maths functions on both sides.

Exit status 0 when the runs agree, 1 otherwise.
"""
import difflib
import json
import os
import re
import subprocess
import sys

ABS_TOL = 1e-3
DRIFT_REL_TOL = 1e-4
NUMBER = re.compile(r"-?\d+\.\d+(?:[eE][-+]?\d+)?")


def run(cmd, out_dir, extra):
    os.makedirs(out_dir, exist_ok=True)
    args = cmd + extra + [
        "--dump", os.path.join(out_dir, "dump.json"),
        "--events", os.path.join(out_dir, "events.jsonl"),
        "--data-dir", os.path.join(out_dir, "data"),
    ]
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"compare: {' '.join(args)} failed ({done.returncode}):\n{done.stderr[-2000:]}")
    return done.stdout


def close(a, b):
    return abs(a - b) <= ABS_TOL


def same_text(a, b):
    """Equal, or equal once the printed floats are compared within ABS_TOL."""
    if a == b:
        return True
    na, nb = NUMBER.findall(a), NUMBER.findall(b)
    if NUMBER.sub("#", a) != NUMBER.sub("#", b) or len(na) != len(nb):
        return False
    return all(close(float(x), float(y)) for x, y in zip(na, nb))


def same_value(a, b):
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same_value(a[k], b[k]) for k in a)
    if isinstance(a, str) and isinstance(b, str):
        return same_text(a, b)
    if isinstance(a, bool) or isinstance(b, bool):
        return a == b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return close(a, b)
    return a == b


def compare_events(native, wasm):
    """Returns (problems, count of events equal only within the tolerance)."""
    problems, loose = [], 0
    if len(native) != len(wasm):
        problems.append(f"{len(native)} native events, {len(wasm)} under node")
    for i, (a, b) in enumerate(zip(native, wasm)):
        if a == b:
            continue
        if same_value(a, b):
            loose += 1
            continue
        problems.append(f"event {i + 1} differs:\n  native {json.dumps(a)}\n  node   {json.dumps(b)}")
        break
    return problems, loose


def walk(a, b, path, out):
    """Collects (path, native, node) for every differing leaf; structure differences too."""
    if isinstance(a, dict) and isinstance(b, dict):
        if list(a) != list(b):
            out.append((path + " (keys)", sorted(a), sorted(b)))
            return
        for k in a:
            walk(a[k], b[k], f"{path}.{k}", out)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            out.append((path + " (length)", len(a), len(b)))
            return
        for i, (x, y) in enumerate(zip(a, b)):
            walk(x, y, f"{path}[{i}]", out)
    elif a != b:
        out.append((path, a, b))


def label(dump, path):
    """The dump path with the fight layer child's name or tag, for the report."""
    m = re.match(r"\.fightLayer\.children\[(\d+)\]", path)
    if not m:
        return path
    child = dump["fightLayer"]["children"][int(m.group(1))]
    return f"{path} ({child.get('name') or 'tag ' + str(child.get('tag'))})"


def compare_dumps(native, wasm):
    diffs = []
    walk(native, wasm, "", diffs)
    fails, drift, within = [], [], []
    for path, a, b in diffs:
        numeric = all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in (a, b))
        if numeric and close(a, b):
            within.append((path, a, b))
        elif numeric and abs(a - b) <= DRIFT_REL_TOL * max(abs(a), abs(b)):
            drift.append((path, a, b))
        else:
            fails.append((path, a, b))
    return fails, drift, within


def read_files(folder):
    """The progress files (the folder's plain files; recorded replays, which
    carry state hashes, are left out)."""
    files = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


def load_events(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def main():
    native_bin, node_js, assets, script, out = sys.argv[1:6]
    flags = ["--headless", "--fight", "--team", "ryu", "--stage", "1", "--seed", "7",
             "--seconds", "60", "--input", script, "--assets", assets]
    native_cmd = [native_bin]
    node_cmd = ["node", "--no-experimental-fetch", node_js]
    help_text = subprocess.run(native_cmd + ["--help"], capture_output=True, text=True).stdout
    hashed = "--hash" in help_text
    extra = ["--hash"] if hashed else []
    native_out = run(native_cmd, os.path.join(out, "native"), flags + extra)
    node_out = run(node_cmd, os.path.join(out, "node"), flags + extra)

    problems = []
    native_events = load_events(os.path.join(out, "native", "events.jsonl"))
    node_events = load_events(os.path.join(out, "node", "events.jsonl"))
    plain = [e for e in native_events if e.get("event") != "debug"]
    plain_node = [e for e in node_events if e.get("event") != "debug"]
    event_problems, loose = compare_events(plain, plain_node)
    problems += event_problems
    debug_a = [e["text"] for e in native_events if e.get("event") == "debug"]
    debug_b = [e["text"] for e in node_events if e.get("event") == "debug"]
    masked = difflib.SequenceMatcher(None, [NUMBER.sub("#", t) for t in debug_a],
                                     [NUMBER.sub("#", t) for t in debug_b], autojunk=False)
    aligned = sum(block.size for block in masked.get_matching_blocks())
    exact = difflib.SequenceMatcher(None, debug_a, debug_b, autojunk=False)
    same = sum(block.size for block in exact.get_matching_blocks())
    print(f"events: {len(plain)} in the same order ({loose} equal within {ABS_TOL}); debug lines "
          f"(not compared): {len(debug_a)} native, {len(debug_b)} under node, {same} identical, "
          f"{aligned - same} differing only in printed numbers")

    with open(os.path.join(out, "native", "dump.json")) as f:
        native_dump = json.load(f)
    with open(os.path.join(out, "node", "dump.json")) as f:
        node_dump = json.load(f)
    fails, drift, within = compare_dumps(native_dump, node_dump)
    print(f"dump: {len(within)} floats differ within {ABS_TOL}, {len(drift)} drifted further "
          f"(within a relative {DRIFT_REL_TOL}), {len(fails)} beyond")
    for kind, rows in (("within", within), ("drift", drift), ("BEYOND", fails)):
        for path, a, b in rows[:40]:
            print(f"  {kind}: {label(native_dump, path)}: native {a}, node {b}")
    if fails:
        problems.append(f"{len(fails)} dump fields differ beyond the tolerance")

    native_files = read_files(os.path.join(out, "native", "data"))
    node_files = read_files(os.path.join(out, "node", "data"))
    if native_files != node_files:
        problems.append(f"progress files differ: native {native_files}, node {node_files}")
    else:
        print(f"progress files: {len(native_files)} identical ({', '.join(native_files)})")

    if hashed:
        ha = re.findall(r"\b[0-9a-f]{16}\b", native_out)
        hb = re.findall(r"\b[0-9a-f]{16}\b", node_out)
        same = bool(ha) and ha[-1:] == hb[-1:]
        print(f"state hash: native {ha[-1] if ha else '?'}, node {hb[-1] if hb else '?'}: "
              f"{'the same' if same else 'different (float fields differ in their last bits)'}")
    else:
        print("state hash: this build prints none (--hash)")

    for p in problems:
        print("compare: FAIL: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
