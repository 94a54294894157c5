// The subcommands of `busline`, each in its own file. A subcommand adds
// itself to the app and sets `status`, the process's exit status, when it
// runs. A new one is a declaration here and one line in main.cpp.
#pragma once

namespace CLI {
class App;
}

namespace busline::app {

void addCheckCommand(CLI::App& app, int& status);
void addScenarioCommand(CLI::App& app, int& status);
void addReplayCommand(CLI::App& app, int& status);
void addMapCommand(CLI::App& app, int& status);

}  // namespace busline::app
