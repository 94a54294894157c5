// Scripts and helpers shared by the scene file, checker and scenario tests:
// a script with a field of every kind, one that declares a content contract,
// and temporary scene files written from text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/HeadlessRunner.h"
#include "platform/content/SceneFile.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/ui/TextLabel.h"

namespace busline::testing {

// One field of every kind a scene file can set, and operations of every
// argument kind for button wiring.
class Everything : public Script<Everything> {
  public:
    static void describe(ScriptType<Everything>& t) {
        t.field("speed", &Everything::speed)
            .field("count", &Everything::count)
            .field("flag", &Everything::flag)
            .field("label", &Everything::label)
            .field("tint", &Everything::tint)
            .field("offset", &Everything::offset)
            .field("target", &Everything::target)
            .field("sound", &Everything::sound)
            .field("weights", &Everything::weights)
            .field("prices", &Everything::prices)
            .field("switches", &Everything::switches)
            .field("skies", &Everything::skies)
            .field("colours", &Everything::colours)
            .field("points", &Everything::points)
            .field("levels", &Everything::levels)
            .field("labels", &Everything::labels);
        t.op("Ping", &Everything::Ping)
            .op("Pick", &Everything::Pick)
            .op("Say", &Everything::Say)
            .op("Log", &Everything::Log)
            .op("Banner", &Everything::Banner)
            .op("Break", &Everything::Break);
    }

    float speed = 0.0f;
    int count = 0;
    bool flag = false;
    std::string label;
    Color tint;
    Vec3 offset{0.0f};
    ObjectRef target;
    Ref<AudioSource> sound;
    List<float> weights;
    List<int> prices;
    List<bool> switches;
    List<std::string> skies;
    List<Color> colours;
    List<Vec3> points;
    List<ObjectRef> levels;
    List<Ref<TextLabel>> labels;

    void Ping() { ++pings; }
    void Pick(int i) { picked.push_back(i); }
    void Say(const std::string& s) { said.push_back(s); }
    void Log(const std::string& s) { engine().log().write(s); }
    void Banner() { engine().ads().showBanner(BannerPosition::TopRight); }
    // Reads an empty reference, the content error scenarios must expect.
    void Break() { target->setActive(false); }
    int pings = 0;
    std::vector<int> picked;
    std::vector<std::string> said;
};

// A level controller in miniature, with a contract like the game's.
class LevelTable : public Script<LevelTable> {
  public:
    static void describe(ScriptType<LevelTable>& t) {
        t.field("levels", &LevelTable::levels)
            .field("Buses", &LevelTable::Buses)
            .field("carController", &LevelTable::carController)
            .field("Start", &LevelTable::Start);
        t.expectLength("levels", 3)
            .expectChild("levels", 1, "the group of boarding passengers")
            .expectSameLength("carController", "Buses")
            .expectComponent("Buses", "AudioSource")
            .expectFilled("Start")
            .expectTags({"Stay", "Finish"});
    }

    List<ObjectRef> levels;
    List<ObjectRef> Buses;
    List<Ref<AudioSource>> carController;
    ObjectRef Start;
};

// A gauge whose amount is clamped to [0, top]: "top" must be set before
// "amount", though it sorts after it.
class Gauge : public Script<Gauge> {
  public:
    static void describe(ScriptType<Gauge>& t) {
        t.field("top", &Gauge::top).property("amount", &Gauge::amount, &Gauge::setAmount);
    }
    float top = 1.0f;
    float amount() const { return amount_; }
    void setAmount(float a) { amount_ = std::clamp(a, 0.0f, top); }

  private:
    float amount_ = 0.0f;
};

// Counts the trigger volumes entered, for scenarios with physics.
class TriggerCount : public Script<TriggerCount> {
  public:
    static void describe(ScriptType<TriggerCount>& t) { t.field("enters", &TriggerCount::enters); }
    int enters = 0;
    void onTriggerEnter(SceneObject&) override { ++enters; }
};

inline void registerTestScripts(ScriptRegistry& registry) {
    registry.add<Everything>("Everything")
        .add<LevelTable>("LevelTable")
        .add<Gauge>("Gauge")
        .add<TriggerCount>("TriggerCount");
}

inline std::filesystem::path fixturePath(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "platform" /
           name;
}

// A folder of its own for each test, emptied first.
inline std::filesystem::path testFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("busline_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::filesystem::path writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace busline::testing
