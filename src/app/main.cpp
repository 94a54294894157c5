// busline: the game and its tools.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/Commands.h"
#include "app/PlayCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Busline: drive the bus, serve the stops, reach the station."};
    app.require_subcommand(0, 1);
    // A refused option is one line on standard error: the option and why.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return "busline: " + std::string(e.what()) + "\n";
    });
    int status = 0;
    busline::app::addCheckCommand(app, status);
    busline::app::addScenarioCommand(app, status);
    busline::app::addPlayCommand(app, status);
    busline::app::addReplayCommand(app, status);
    busline::app::addMapCommand(app, status);
    CLI11_PARSE(app, argc, argv);
    if (app.get_subcommands().empty()) std::cout << app.help();
    return status;
}
