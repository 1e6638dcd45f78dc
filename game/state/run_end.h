// run_end.h: ending the run from inside it (the main menu's quit, the bot
// after its fights, a replay that is over) with the status it leaves with.
#pragma once

namespace zorvane {

// Ends the run after the current step with `status`. The runner still writes
// its dump and closes its log.
void requestExit(int status);

// The status the last requestExit asked for (0 when none did since the last
// clearExitRequest).
int requestedExitStatus();
void clearExitRequest();

}  // namespace zorvane
