// What a careless player meets: every level with a hazard, traffic or a
// health bar, driven by the autopilot blind to the road (the driving line at
// the planned speeds), and told by the narrator as `busline play --blind`
// tells it. Health levels end failed or hurt, traffic is pushed and halts,
// and the crash and water zones of the first two modes end the level. A run
// stops as soon as it has shown what its case looks for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/Narrator.h"
#include "autopilot/Autopilot.h"
#include "game/LevelRun.h"
#include "game/LevelStart.h"
#include "autopilot/WorldRoad.h"
#include "game/Game.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Slider.h"

namespace busline {
namespace {

std::filesystem::path contentFolder() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

struct BlindCase {
    int level;
    bool health;   // shows a health bar: the run ends failed or with health below 100
    bool traffic;  // the bus pushes a vehicle, which halts
    bool zone;     // a crash or water zone in the lane: the run fails
};

void PrintTo(const BlindCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

// A careless run, played until its level ends or until it has shown what the
// case looks for (the health falls, a vehicle halts), told by the narrator.
class BlindRun {
  public:
    explicit BlindRun(const BlindCase& c) : case_(c), game_(options()), pilot_(blind()) {
        openLevel(game_.engine().store(), c.level, 0);
        game_.watchScenes([&](const Scene& scene) { narrator_.sceneBuilt(scene); });
        game_.setInput(&pilot_);
    }

    void play() {
        game_.start();
        const double end = game_.engine().clock().time() + LevelRun::kDefaultLimit;
        while (game_.engine().clock().time() < end && !ended() && !seen()) {
            game_.frame();
            for (const std::string& note : pilot_.takeNotes()) narrator_.note(note);
            narrator_.poll();
        }
        narrator_.finish();
    }

    bool completed() const { return screens() && screens()->completed(); }
    bool ended() const { return screens() && (screens()->completed() || screens()->failed()); }
    std::optional<int> health() const {
        const SceneObject* bar = GameManager::_Instance->Healthslider.get();
        if (!bar || !bar->activeInHierarchy()) return std::nullopt;
        return int(std::lround(bar->findChild("Gauge")->require<Slider>("Slider").value()));
    }
    bool halted() const {
        return told_.str().find("halted (Levels/Level" + std::to_string(case_.level) +
                                "/Props/Hazards/") != std::string::npos;
    }
    std::string story() const {
        const std::string all = told_.str();
        return all.substr(all.size() > 3000 ? all.size() - 3000 : 0);
    }

  private:
    static GameOptions options() {
        GameOptions o;
        o.content = contentFolder();
        o.startScene = "GamePlay";
        o.frameTime = 0.02;
        return o;
    }
    static autopilot::AutopilotOptions blind() {
        autopilot::AutopilotOptions driving = autopilot::onWorldRoads(contentFolder());
        driving.blind = true;
        return driving;
    }
    static const GP_UIManager* screens() { return GP_UIManager::_Instance.get(); }
    // What the case looks for has happened: no need to wait for the end.
    bool seen() const {
        const bool hurt = !case_.health || health().value_or(100) < 100;
        const bool pushed = !case_.traffic || halted();
        return !case_.zone && hurt && pushed;
    }

    BlindCase case_;
    Game game_;
    autopilot::Autopilot pilot_;
    std::ostringstream told_;
    app::Narrator narrator_{game_.engine(), &told_, "Canvas/Timer"};
};

class CarelessDriver : public ::testing::TestWithParam<BlindCase> {};

TEST_P(CarelessDriver, MeetsWhatStandsAndDrivesInItsLane) {
    const BlindCase c = GetParam();
    BlindRun run(c);
    run.play();
    if (c.health) {
        ASSERT_TRUE(run.health().has_value()) << "the health bar shows";
        EXPECT_TRUE(!run.completed() || *run.health() < 100) << run.story();
    } else {
        EXPECT_FALSE(run.health().has_value());
    }
    if (c.traffic) {
        EXPECT_TRUE(run.halted()) << run.story();
    }
    if (c.zone) {
        EXPECT_TRUE(run.ended() && !run.completed()) << run.story();
    }
}

constexpr BlindCase kCases[] = {
    {7, false, false, true},   {9, false, false, true},   {10, false, false, true},
    {11, false, false, true},  {13, false, false, true},  {14, false, false, true},
    {20, false, true, false},  {23, false, true, false},  {25, false, true, false},
    {26, false, true, false},  {29, false, true, false},  {30, true, false, false},
    {31, true, false, false},  {32, true, false, false},  {33, true, false, false},
    {34, true, true, false},   {35, true, false, false},  {36, true, false, false},
    {37, true, false, false},  {38, true, true, false},   {39, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Levels, CarelessDriver, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace busline
