// `busline map LEVEL [--out FILE.png] [--content DIR]` and
// `busline map --all DIR`: top-down pictures of levels from their
// descriptions (src/map/LevelMap.h). LEVEL is a level number (its
// description is content/levels/levelNN.json) or a description file.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "game/GameContent.h"
#include "map/LevelMap.h"

namespace busline::app {

namespace {

namespace fs = std::filesystem;

struct MapOptions {
    std::string level;
    std::string out;
    std::string all;
    std::string content;
};

// A number names a level of the content; anything else is a file.
fs::path descriptionOf(const std::string& level, const fs::path& content) {
    if (!level.empty() && level.find_first_not_of("0123456789") == std::string::npos &&
        level.size() <= 2)
        return content / "levels" / map::levelFileName(std::stoi(level), "json");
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
    const fs::path content = GameContent::locate(o.content);
    if (!o.all.empty()) {
        std::error_code error;
        fs::create_directories(o.all, error);
        if (error) {
            std::cout << o.all << ": cannot make the folder (" << error.message() << ")\n";
            return 1;
        }
        const int written = map::writeLevelMaps(content / "levels", o.all, 40, font, problems);
        std::cout << "wrote " << written << " maps to " << o.all << '\n';
        return report(problems);
    }
    if (o.level.empty()) {
        std::cout << "give a LEVEL (a number or a description file) or --all DIR\n";
        return 1;
    }
    const fs::path description = descriptionOf(o.level, content);
    const fs::path png =
        o.out.empty() ? fs::path(description.stem().string() + ".png") : fs::path(o.out);
    if (map::writeLevelMap(description, png, font, problems))
        std::cout << "wrote " << png.string() << '\n';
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
