// levels.h: the numbers of the level machine (levels.cpp), which the fight
// layer's 5 s timer checkLevelCrossed applies: when a wave counts as beaten
// and how many cannons a crossing drops.
#pragma once

namespace zorvane {

// Enemies of `level` (1..5) on `stage` that must be defeated, and exceeded,
// before the level is crossed. The spawner releases 8 x level + 3 x stage + 1
// per level, so the last enemy of the wave is the one that exceeds it.
int waveThreshold(int level, int stage);
// Cannons dropped at each crossing into levels 2 to 5 on `stage` (1..7) at
// `difficulty` (1 Easy .. 4 Brutal); 0 outside those ranges.
int crossingCannonCount(int stage, int difficulty);

}  // namespace zorvane
