// pending_calls.cpp: display-layer handlers whose behaviour arrives with the
// pause, game-over, save-me and partner-command work. Their buttons and keys
// already call them; until then each does nothing.
#include "game/hud/endless_game_hud.h"

namespace zorvane {

void EndlessGameHud::pauseCall(eng::Node*) {}      // pause toggle: pending
void EndlessGameHud::backCall(eng::Node*) {}       // to the main menu: pending
void EndlessGameHud::playAgainCall(eng::Node*) {}  // restart: pending
void EndlessGameHud::nextCall(eng::Node*) {}       // next stage: pending
void EndlessGameHud::onButtonFightBackReleased(eng::Node*, TouchType) {}  // restart: pending
void EndlessGameHud::onButtonGiveUpReleased(eng::Node*, TouchType) {}     // main menu: pending
void EndlessGameHud::drawSaveLayer() {}                                   // save-me offer: pending
void EndlessGameHud::saveMeNow(eng::Node*, TouchType) {}                  // rewarded video: pending
void EndlessGameHud::checkVideoView(float) {}                             // revival: pending
void EndlessGameHud::continueNow(eng::Node*, TouchType) {}                // no save: pending
void EndlessGameHud::cmdCall(eng::Node*) {}                               // panel toggle: pending
void EndlessGameHud::comeHERE(eng::Node*) {}                              // order: pending
void EndlessGameHud::followME(eng::Node*) {}                              // order: pending
void EndlessGameHud::helpME(eng::Node*) {}                                // order: pending
void EndlessGameHud::usePOWERS(eng::Node*) {}                             // order: pending
void EndlessGameHud::stormATTACK(eng::Node*) {}                           // order: pending
void EndlessGameHud::showMsgPanel() {}                                    // panel slide: pending
void EndlessGameHud::hideMsgPanel() {}                                    // panel slide: pending

}  // namespace zorvane
