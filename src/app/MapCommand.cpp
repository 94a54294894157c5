// `busline map LEVEL [--out FILE.png] [--content DIR]` and
// `busline map --all DIR`: top-down pictures of levels from their
// descriptions (src/map/LevelMap.h). LEVEL is a level number (its
// description is content/levels/levelNN.json) or a description file.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "map/LevelMap.h"
#include "platform/services/FileSystem.h"

namespace busline::app {

namespace {


struct MapOptions {
    std::string level;
    std::string out;
    std::string all;
    std::string content;
};

bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A number names a level of the content; anything else is a file.
std::string descriptionOf(const std::string& level, const std::string& content) {
    return isNumber(level)
               ? files::join(content, "levels/" + map::levelFileName(std::stoi(level), "json"))
               : level;
}

// Problems go to standard error, as every command reports them.
int report(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::cerr << p << '\n';
    return problems.empty() ? 0 : 1;
}

// A refused combination, as one line naming the option and why; empty when fine.
std::string refusedMapChoice(const MapOptions& o) {
    if (!o.all.empty() && !o.level.empty())
        return "--all: draws every level; give LEVEL or --all DIR, not both";
    if (!o.all.empty() && !o.out.empty()) return "--out: --all names its pictures levelNN.png";
    if (isNumber(o.level) && (o.level.size() > 2 || std::stoi(o.level) > 39))
        return "LEVEL: " + o.level + " is not a level (0 to 39)";
    return {};
}

int drawMaps(const MapOptions& o) {
    if (const std::string refused = refusedMapChoice(o); !refused.empty()) {
        std::cerr << "busline map: " << refused << '\n';
        return 2;
    }
    std::vector<std::string> problems;
    const map::MapFont font(map::MapFont::kDefaultFile, problems);
    if (!font.usable()) return report(problems);
    const std::string content = GameContent::locate(o.content);
    if (!o.all.empty()) {
        std::string problem;
        if (!files::makeFolders(o.all, problem)) {
            std::cerr << problem << '\n';
            return 1;
        }
        const int written =
            map::writeLevelMaps(files::join(content, "levels"), o.all, 40, font, problems);
        std::cout << "wrote " << written << " maps to " << o.all << '\n';
        return report(problems);
    }
    if (o.level.empty()) {
        std::cerr << "busline map: give a LEVEL (a number or a description file) or --all DIR\n";
        return 2;
    }
    const std::string description = descriptionOf(o.level, content);
    const std::string png =
        o.out.empty() ? files::stemOf(description) + ".png" : o.out;
    if (map::writeLevelMap(description, png, font, problems))
        std::cout << "wrote " << png << '\n';
    return report(problems);
}

}  // namespace

void addMapCommand(CLI::App& app, int& status) {
    auto* command =
        app.add_subcommand("map", "Draw top-down maps of levels from their descriptions");
    auto o = std::make_shared<MapOptions>();
    command->add_option("LEVEL", o->level, "A level number (0 to 39) or a level description file");
    command->add_option("--out", o->out, "The picture to write (default: levelNN.png here)");
    command->add_option("--all", o->all, "Write levelNN.png of every level into this folder");
    command->add_option("--content", o->content,
                        "The content folder (default: found as play finds it)");
    command->callback([o, &status] { status = drawMaps(*o); });
}

}  // namespace busline::app
