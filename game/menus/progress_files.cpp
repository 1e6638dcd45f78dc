// progress_files.cpp: the small progress files in the writable folder (being
// written; nothing is saved or read yet).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

int EndlessFightScene::saveFile(const char*, const char*) {
  return 0;
}
int EndlessFightScene::readScore(const char*) {
  return 0;
}

}  // namespace zorvane
