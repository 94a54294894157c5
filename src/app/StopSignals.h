// SIGINT (Ctrl-C) and SIGTERM end play cleanly. The handler only notes which
// signal came; the window's loop and headless play look between frames, end
// the run, save what the game saves and say so in one line.
#pragma once

#include <string>

namespace busline::app {

// Installs the handlers; before the window opens, so SDL keeps its hands off.
void catchStopSignals();
// The signal that asked play to stop; 0 while none has.
int stopSignal();
// "SIGINT" or "SIGTERM".
std::string signalName(int signal);
// The exit status of a run a signal ended, as shells report one: 128 + signal.
int stoppedStatus(int signal);

}  // namespace busline::app
