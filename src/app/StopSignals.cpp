#include "app/StopSignals.h"

#include <csignal>

namespace busline::app {

namespace {

volatile std::sig_atomic_t caught = 0;

}  // namespace

#if defined(__wasi__)
// A WebAssembly host has no signals to catch: it ends the run by calling the
// module's close instead of another frame.
void catchStopSignals() {}
#else
extern "C" void noteStop(int signal) {
    caught = signal;
}

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal must not turn a read or a write into an error.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
#endif

int stopSignal() {
    return caught;
}

std::string signalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : std::to_string(signal);
}

int stoppedStatus(int signal) {
    return 128 + signal;
}

}  // namespace busline::app
