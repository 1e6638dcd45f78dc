// poses.cpp: key poses per animation. Each move is a short list of poses so
// the timing of the animation table reads as the move: a punch extends the
// front arm in its second frame, a kick the front leg, a walk cycles the legs,
// the lost frames lie down.
#include "tools/assetgen/poses.h"

#include <cmath>

namespace assetgen {
namespace {

// Fists-up guard that most moves start from and return to.
Pose guard() {
  // Limb pairs are the upper angle and the bend of the joint, in degrees. An upper angle of 0
  // hangs down, 90 points straight ahead and negative values point back. Most moves set only what
  // differs, so a change here shows through in all of them.
  Pose p;
  p.lean = 6;
  p.armFront = {35, 115};
  p.armBack = {20, 125};
  p.legFront = {22, 12};
  p.legBack = {-18, 14};
  return p;
}

Pose idle(int n) {
  Pose p = guard();
  // Frames 1 to 4 give b = 0, 1, 0, -1, so frame 4 leads smoothly back to frame 1. The front knee
  // bend goes 18, 22, 18, 14, while the arms drift in opposite directions.
  double b = std::sin((n - 1) * M_PI / 2);  // four-frame breathing bob
  p.legFront.bend += 6 + 4 * b;
  p.legBack.bend += 6 + 4 * b;
  p.armFront.upper += 3 * b;
  p.armBack.upper -= 3 * b;
  p.headTilt = b;
  return p;
}

Pose walk(int n, int frames, double stride) {
  Pose p = guard();
  // Dividing by the frame count puts the frame after the last one back at frame 1, so the cycle
  // loops without a jump. With 5 frames each step is 72 degrees; frame 2 of a stride of 28 puts
  // the legs at about 27 and -27.
  double ph = 2 * M_PI * (n - 1) / frames;
  p.legFront = {stride * std::sin(ph), 8 + 22 * std::max(0.0, -std::cos(ph))};
  p.legBack = {-stride * std::sin(ph), 8 + 22 * std::max(0.0, std::cos(ph))};
  p.armFront.upper += 8 * std::sin(ph);
  p.armBack.upper -= 8 * std::sin(ph);
  p.lean = 8;
  return p;
}

Pose kick(int n) {
  Pose p = guard();
  if (n == 1) {  // chamber: knee up
    p.legFront = {85, 110};
    p.lean = -5;
  } else if (n == 2) {  // high kick: leg straight out at head height
    p.legFront = {115, 0};
    p.legBack = {-12, 4};
    // The body leans back and the hips shift back to balance the raised leg.
    p.lean = -28;
    p.hipX = -0.12;
    p.armFront = {60, 80};
    p.armBack = {-40, 60};
  } else {  // retract
    p.legFront = {60, 70};
    p.lean = -8;
  }
  return p;
}

Pose punch(int n) {
  Pose p = guard();
  if (n == 1) {  // wind up
    p.armFront = {20, 130};
    p.lean = 2;
  } else {  // straight punch at shoulder height
    p.armFront = {90, 0};
    p.armBack = {-25, 140};
    p.lean = 14;
    p.hipX = 0.03;
    p.legFront = {32, 18};
    p.legBack = {-28, 6};
  }
  return p;
}

Pose power(int n) {
  Pose p = guard();
  p.legFront = {28, 25};
  p.legBack = {-25, 18};
  if (n <= 2) {  // gather both hands at the hip
    p.armFront = {-35, 95};
    p.armBack = {-45, 100};
    p.lean = -4;
    // Energy over the six frames runs 0.2, 0.4, 0.45, 0.6, 0.9, 0.6: it builds without a drop
    // between the stages, peaks on the thrust and then fades.
    p.energy = 0.2 * n;
  } else if (n <= 4) {  // charging
    p.armFront = {-20, 110};
    p.armBack = {-30, 115};
    p.energy = 0.3 + 0.15 * (n - 2);
  } else {  // thrust both palms forward
    p.armFront = {85, 5};
    p.armBack = {78, 12};
    p.lean = 10;
    p.hipX = 0.02;
    p.energy = n == 5 ? 0.9 : 0.6;
  }
  return p;
}

Pose jump(int n) {
  Pose p = guard();
  switch (n) {
    case 1:  // crouch
      p.legFront = {45, 80};
      p.legBack = {10, 80};
      p.lean = 15;
      break;
    case 2:  // take off, arms up
      p.legFront = {10, 5};
      p.legBack = {-10, 10};
      p.armFront = {135, 20};
      p.armBack = {125, 25};
      p.lift = 0.06;
      break;
    // Both airborne frames share one tuck and differ only in height: the lift goes 0.06 at
    // take-off, then 0.16 and 0.14 as the fall begins.
    case 3:
    case 4:  // tuck in the air
      p.legFront = {95, 140};
      p.legBack = {70, 130};
      p.lift = n == 3 ? 0.16 : 0.14;
      p.armFront = {70, 90};
      break;
    default:  // landing
      p.legFront = {40, 70};
      p.legBack = {0, 60};
      p.lean = 12;
      break;
  }
  return p;
}

Pose powerHit(int n) {
  Pose p = guard();
  // Indexed by n - 1 without a check, so n must be 1 to 4. A longer "powerhit" entry in
  // fighterAnimations needs more values here.
  const double lean[] = {-28, -40, -32, -12};
  p.lean = lean[n - 1];
  p.headTilt = -15;
  p.armFront = {110, 20};
  p.armBack = {130, 25};
  p.legFront = {30, 10};
  p.legBack = {-30, 25};
  p.hipX = -0.05 * n;
  p.eyesClosed = n < 4;
  return p;
}

// Also used for "punchhit", "sithit" and the runners' hit frames, so a change here alters all of
// those.
Pose kickHit(int n) {
  Pose p = guard();
  if (n == 1) {
    p.lean = -22;
    p.headTilt = -25;
    p.armFront = {60, 30};
    p.eyesClosed = true;
  } else if (n == 2) {  // doubled over
    p.lean = 35;
    p.headTilt = 15;
    p.armFront = {10, 100};
    p.armBack = {5, 110};
    p.legFront = {25, 30};
    p.eyesClosed = true;
  } else {
    p.lean = 10;
  }
  return p;
}

Pose lost(int n) {
  Pose p = guard();
  p.eyesClosed = true;
  p.armFront = {150, 20};
  p.armBack = {170, 10};
  if (n == 1) {  // falling backwards
    p.turn = 40;
    p.legFront = {35, 40};
  } else {  // lying on the back, knees up, arms beside the head
    p.turn = 90;
    // Turn already lays the whole figure flat; clearing the lean keeps guard's 6 degrees from
    // tilting the body off the ground.
    p.lean = 0;
    p.headTilt = 0;
    p.armFront = {75, 40};
    p.armBack = {55, 50};
    p.legFront = {75, 110};
    p.legBack = {45, 70};
  }
  return p;
}

// Works on its own copy: it replaces both legs, keeps the arms and adds to the lean. A seated
// second punch frame thus leans 14 + 10 = 24 degrees.
Pose crouch(Pose p) {
  p.legFront = {70, 120};
  p.legBack = {20, 115};
  p.lean += 10;
  return p;
}

Pose won(int n) {
  Pose p = guard();
  // Odd frames bend the raised arm by 45 and stay down, even frames bend it by 35 and hop by 0.03,
  // so the cheer alternates.
  p.armFront = {140, 35.0 + 10.0 * (n % 2)};
  p.armBack = {25, 130};
  p.lean = -4;
  p.lift = n % 2 == 0 ? 0.03 : 0.0;
  return p;
}

Pose block(bool high) {
  Pose p = guard();
  // Limb is spelled out because a bare brace list cannot be an operand of the conditional
  // operator.
  p.armFront = high ? Limb{120, 70} : Limb{40, 70};
  p.armBack = high ? Limb{110, 80} : Limb{30, 85};
  p.lean = high ? -4 : 18;
  return p;
}

Pose runnerHitting(int n) {
  // Frame 2 of a four-frame walk is the widest step, with the legs at 20 and -20. They hold that
  // stance while the arm swings down and the lean grows from 14 to 26.
  Pose p = walk(2, 4, 20);
  const double arm[] = {150, 120, 80, 40};  // overhead swing down onto the target
  p.armFront = {arm[n - 1], 10};
  p.lean = 10 + 4 * n;
  return p;
}

Pose runnerGotHit(int n) {
  // The last frame borrows the lying pose of a beaten fighter; the first two are the kick hit,
  // upright and then tipped by 35 degrees.
  if (n == 3) return lost(2);
  Pose p = kickHit(1);
  if (n == 2) {
    p.turn = 35;
    p.legFront = {40, 40};
  }
  return p;
}

Pose runnerThrow(int n) {
  Pose p = guard();
  if (n == 1) {
    p.armFront = {-60, 60};
    p.lean = -10;
    p.energy = 0.4;
  } else {
    p.armFront = {100, 0};
    p.lean = 15;
    p.energy = n == 2 ? 0.8 : 0.0;
  }
  return p;
}

}  // namespace

const std::vector<AnimationSpec>& fighterAnimations() {
  // Each entry ends with its last frame number, which must agree with the pose code: "walk" has 5
  // frames here and walk is called with 5 below. The list is built once, so the returned reference
  // stays valid.
  static const std::vector<AnimationSpec> list = {
      {"idle", 1, 4},     {"walk", 1, 5},      {"kick", 1, 3},     {"punch", 1, 2},
      {"power", 1, 6},    {"jump", 1, 5},      {"powerhit", 1, 4}, {"kickhit", 1, 3},
      {"lost", 1, 2},     {"sit", 1, 1},       {"sitkick", 1, 2},  {"sitpunch", 1, 2},
      {"blocklow", 1, 1}, {"blockhigh", 1, 1}, {"punchhit", 1, 2}, {"sithit", 1, 1},
      {"won", 1, 4}};
  return list;
}

Pose fighterPose(const std::string& w, int n) {
  if (w == "idle") return idle(n);
  if (w == "walk") return walk(n, 5, 28);
  if (w == "kick") return kick(n);
  if (w == "punch") return punch(n);
  if (w == "power") return power(n);
  if (w == "jump") return jump(n);
  if (w == "powerhit") return powerHit(n);
  if (w == "kickhit") return kickHit(n);
  if (w == "lost") return lost(n);
  if (w == "sit") return crouch(guard());
  if (w == "sitkick") return n == 1 ? crouch(guard()) : crouch(kick(2));
  if (w == "sitpunch") return crouch(punch(n));
  if (w == "blocklow") return block(false);
  if (w == "blockhigh") return block(true);
  if (w == "punchhit") return kickHit(n);
  if (w == "sithit") return crouch(kickHit(1));
  if (w == "won") return won(n);
  return guard();  // words outside the list above keep the guard stance
}

const std::vector<AnimationSpec>& copAnimations() {
  static const std::vector<AnimationSpec> list = {{"copStickIdle", 1, 4},
                                                  {"copStickRun", 1, 10},
                                                  {"copStickhitting", 1, 4},
                                                  {"copStickhit", 1, 3}};
  return list;
}

const std::vector<AnimationSpec>& banditAnimations() {
  static const std::vector<AnimationSpec> list = {{"banditidle", 1, 4},
                                                  {"banditrun", 1, 10},
                                                  {"bandithitting", 1, 4},
                                                  {"bandithit", 1, 3},
                                                  {"banditpower", 1, 3}};
  return list;
}

Pose runnerPose(const std::string& w, int n) {
  // Only the end of the word is compared, so cops and bandits share these poses whatever their
  // prefix. The size test must come first, or the unsigned subtraction would wrap for a short
  // word.
  auto ends = [&](const char* tail) {
    std::string t = tail;
    return w.size() >= t.size() && w.compare(w.size() - t.size(), t.size(), t) == 0;
  };
  if (ends("Idle") || ends("idle")) return idle(n);
  if (ends("Run") || ends("run")) {
    Pose p = walk(n, 10, 42);
    p.lean = 18;
    // The arms swing against each other in step with the ten-frame leg cycle, up to 57 degrees at
    // the sampled frames, and replace the small swing set by walk.
    p.armFront = {60 * std::sin(2 * M_PI * (n - 1) / 10), 90};
    p.armBack = {-60 * std::sin(2 * M_PI * (n - 1) / 10), 90};
    return p;
  }
  // A word ending in "hitting" does not end in "hit", so these two tests cannot both match.
  if (ends("hitting")) return runnerHitting(n);
  if (ends("hit")) return runnerGotHit(n);
  if (ends("power")) return runnerThrow(n);
  return guard();
}

Pose heroPose(int n) {
  // Alternates the two charging poses: n = 1 takes power frame 4 with energy 0.7, n = 2 takes
  // frame 3 with 0.9. The energy set by power is overwritten.
  Pose p = power(3 + (n % 2));
  p.energy = 0.5 + 0.2 * n;
  p.headTilt = 5;
  return p;
}

const std::vector<Character>& roster() {
  // Built once, on the first call, and kept until the program ends; styleOf relies on this when it
  // hands out references into the list.
  static const std::vector<Character> list = [] {
    std::vector<Character> r;
    // All five colours have the same type, so swapping two still compiles; keep the order suit,
    // trim, skin, hair, energy.
    auto look = [](uint32_t suit, uint32_t trim, uint32_t skin, uint32_t hair, uint32_t energy,
                   Hair style) {
      FighterStyle s;
      s.suit = hex(suit);
      s.trim = hex(trim);
      s.skin = hex(skin);
      s.hair = hex(hair);
      s.energy = hex(energy);
      s.hair_style = style;
      return s;
    };
    r.push_back({"ryu", look(0x2f6fe0, 0xf4f4f4, 0xf0c090, 0x4a2a18, 0x50b0ff, Hair::Spiky)});
    r.push_back({"ryuevil", look(0xd42a26, 0x202020, 0xd9a577, 0x151515, 0xff4a20, Hair::Spiky)});
    r.push_back({"girl", look(0xff5fae, 0xffffff, 0xf6cfa8, 0x5a1e5e, 0xff9ae0, Hair::Ponytail)});
    r.push_back({"darkjon", look(0x3a3a46, 0xe8e8f0, 0x9a9aa6, 0x22222c, 0xf0f0ff, Hair::Hood)});
    r.push_back({"krio", look(0x4fd2f0, 0x1a5a8a, 0xcfe8f4, 0xf2fcff, 0x9ff0ff, Hair::Crystal)});
    return r;
  }();
  return list;
}

const FighterStyle& styleOf(const std::string& id) {
  for (const Character& c : roster()) {
    if (c.id == id) return c.style;
  }
  // An unknown id gets the first character's style, so the order of the roster matters: its first
  // entry is the fallback.
  return roster().front().style;
}

FighterStyle copStyle() {
  // Fields not set here keep the defaults of FighterStyle, so changing those defaults changes the
  // cops and bandits too.
  FighterStyle s;
  s.suit = hex(0x1c2e6a);
  s.hat = hex(0x14204a);
  s.energy = hex(0x60a0ff);
  s.stick = true;
  return s;
}

FighterStyle banditStyle() {
  FighterStyle s;
  s.suit = hex(0x2a1a10);
  s.hat = hex(0xd02020);
  s.energy = hex(0x501070);
  s.stick = true;
  s.bandana = true;
  return s;
}

}  // namespace assetgen
