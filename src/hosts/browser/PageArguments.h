// The page's command line, as it passes it in WASI's arguments after the
// program's name: `play [--level N --bus B [--yourself]] [--record FILE]
// [--fresh] [--content DIR]`. With --level the game opens on that level with
// that bus, driven by the autopilot unless --yourself says the player drives,
// as `busline play --level N` does in the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace busline::browser {

struct PageArguments {
    int level = -1;  // -1: from the title card, played by the player
    int bus = 0;
    bool yourself = false;
    std::string record;  // a file to record the run in; empty: none
    bool fresh = false;  // a demo player in memory, not the browser's stored one
    std::string content = "/content";
};

// nullopt, with the problem, when the words are not a command of the page's.
std::optional<PageArguments> readPageArguments(const std::vector<std::string>& words,
                                               std::string& problem);

}  // namespace busline::browser
