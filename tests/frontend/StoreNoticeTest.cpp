// What the settings store says reaches the player in the window: a damaged
// store moved aside shows as a notice at the foot of the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/WindowTestSupport.h"

namespace busline::frontend::test {
namespace {

namespace fs = std::filesystem;

struct Shown {
    std::string notice;
    int brightAtTheFoot = 0;  // whitish pixels where the notice stands
};

Shown openOn(const fs::path& folder, const std::string& name) {
    GameOptions options;
    options.content = BUSLINE_CONTENT;
    options.store = SettingsStore(folder / "settings.db");
    Game game(std::move(options));
    OffscreenWindow screen(game.engine());
    game.start();
    screen.frames(2);
    const Image shot = screen.shoot(name);
    return {screen.window().notice(), count(shot, 240, 600, 1040, 712, whitish)};
}

TEST(StoreNotice, AStoreMovedAsideIsToldOnScreen) {
    const fs::path root = fs::temp_directory_path() / ("busline-notice-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "clean");
    fs::create_directories(root / "damaged");
    std::ofstream(root / "damaged" / "settings.db") << "level=3\n";

    const Shown clean = openOn(root / "clean", "store_clean");
    const Shown damaged = openOn(root / "damaged", "store_moved_aside");
    fs::remove_all(root);
    EXPECT_EQ(clean.notice, "");
    EXPECT_NE(damaged.notice.find("moved it to"), std::string::npos) << damaged.notice;
    EXPECT_GT(damaged.brightAtTheFoot, clean.brightAtTheFoot + 100)
        << "the notice's text shows at the foot of the screen";
}

}  // namespace
}  // namespace busline::frontend::test
