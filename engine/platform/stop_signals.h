// stop_signals.h: SIGTERM and SIGINT (Ctrl+C) ask a run to end between two
// steps, as closing the window does, so it ends the way every run ends: its
// saves on the disk, its logs closed, its scratch folders removed. A second
// signal of either kind ends the process at once (a run that cannot reach
// its next step). Installed before SDL starts, so SDL keeps its own away.
#pragma once

namespace eng {

void installStopSignals();
// The signal that asked the run to end, or 0.
int stopSignal();

}  // namespace eng
