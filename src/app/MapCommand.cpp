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

// A number names a level of the content; anything else is a file.
std::string descriptionOf(const std::string& level, const std::string& content) {
    if (!level.empty() && level.find_first_not_of("0123456789") == std::string::npos &&
        level.size() <= 2)
        return files::join(content, "levels/" + map::levelFileName(std::stoi(level), "json"));
    return level;
}

int report(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::cout << p << '\n';
    return problems.empty() ? 0 : 1;
}

int drawMaps(const MapOptions& o) {
    std::vector<std::string> problems;
    const map::MapFont font(map::MapFont::kDefaultFile, problems);
    if (!font.usable()) return report(problems);
    const std::string content = GameContent::locate(o.content);
    if (!o.all.empty()) {
        std::string problem;
        if (!files::makeFolders(o.all, problem)) {
            std::cout << problem << '\n';
            return 1;
        }
        const int written =
            map::writeLevelMaps(files::join(content, "levels"), o.all, 40, font, problems);
        std::cout << "wrote " << written << " maps to " << o.all << '\n';
        return report(problems);
    }
    if (o.level.empty()) {
        std::cout << "give a LEVEL (a number or a description file) or --all DIR\n";
        return 1;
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
