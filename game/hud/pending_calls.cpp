// pending_calls.cpp: display-layer members being written now; each is called
// from the right place already and does nothing until its code lands.
#include "game/hud/endless_game_hud.h"

namespace zorvane {

void EndlessGameHud::player1Control() {}
void EndlessGameHud::player2Control() {}
void EndlessGameHud::upCall(eng::Node*) {}
void EndlessGameHud::downCall(eng::Node*) {}
void EndlessGameHud::leftCall(eng::Node*) {}
void EndlessGameHud::rightCall(eng::Node*) {}
void EndlessGameHud::punchCall(eng::Node*) {}
void EndlessGameHud::kickCall(eng::Node*) {}
void EndlessGameHud::jumpCall(eng::Node*) {}
void EndlessGameHud::powerCall(eng::Node*) {}
void EndlessGameHud::doNothing(eng::Node*) {}
void EndlessGameHud::upPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::downPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::leftPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::rightPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::punchPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::kickPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::jumpPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::powerPlayer1(eng::Node*, TouchType) {}
void EndlessGameHud::upPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::downPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::leftPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::rightPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::punchPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::kickPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::jumpPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::powerPlayer2(eng::Node*, TouchType) {}
void EndlessGameHud::isFocusedCheck(eng::Node*) {}
void EndlessGameHud::pauseCall(eng::Node*) {}
void EndlessGameHud::backCall(eng::Node*) {}
void EndlessGameHud::playAgainCall(eng::Node*) {}
void EndlessGameHud::nextCall(eng::Node*) {}
void EndlessGameHud::onButtonFightBackReleased(eng::Node*, TouchType) {}
void EndlessGameHud::cmdCall(eng::Node*) {}
void EndlessGameHud::comeHERE(eng::Node*) {}
void EndlessGameHud::followME(eng::Node*) {}
void EndlessGameHud::helpME(eng::Node*) {}
void EndlessGameHud::usePOWERS(eng::Node*) {}
void EndlessGameHud::stormATTACK(eng::Node*) {}

}  // namespace zorvane
