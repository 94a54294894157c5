// The content contract of the bus event scripts: the gameplay fixture keeps
// it, and a scene that breaks it is reported before the game runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "GamePlayWorld.h"
#include "bus_events/AI.h"
#include "bus_events/Bus_Controller.h"
#include "platform/content/ContentChecker.h"

namespace busline::test {
namespace {

// Runs the content checker over the real gameplay fixture, which must give no problems, and over a
// small scene built to break several rules. The search helper looks for a field or tag name inside
// the reported texts, so the tests do not depend on their order or full wording.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(BusEventContract, TheGamePlayFixtureKeepsIt) {
    // The fixture holds level scripts as well as bus event scripts, so both sets must be
    // registered for it to be checked.
    HeadlessRunner run([](ScriptRegistry& r) {
        registerLevelScripts(r);
        registerBusEventScripts(r);
    });
    const ContentChecker checker(run.registry());
    // The message after the check is evaluated only on failure, so the first element is never read
    // from an empty list.
    EXPECT_TRUE(checker.checkContracts().empty()) << checker.checkContracts().front();
    const auto report = checker.checkFile(gamePlayFixture());
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
}

TEST(BusEventContract, ReportsMissingWashPartsAeroplanesAndWheelSpinners) {
    HeadlessRunner run(registerBusEventScripts);
    run.loadScene("Broken", [](Scene& s) {
        SceneObject& sprays = s.createObject("Water_Prticles");
        for (int i = 0; i < 17; ++i) sprays.createChild("Spray" + std::to_string(i));
        SceneObject& brushes = s.createObject("Garage_Wash_Object");
        // Four brushes are the full number, so this field must not be reported; it shows that the
        // checker does not complain about every field.
        for (int i = 0; i < 4; ++i) brushes.createChild("Brush" + std::to_string(i));
        SceneObject& plane = s.createObject("Plane");
        SceneObject& bus = s.createObject("Bus");
        auto& events = bus.add<Bus_Controller>();
        events.Water_Prticles = ObjectRef(&sprays);
        events.Garage_Wash_Object = ObjectRef(&brushes);
        // A plain object without an AeroplaneAI, in a list that is also too short.
        events.Aeroplne.push_back(ObjectRef(&plane));
        SceneObject& car = s.createObject("Car");
        // The wheel exists but carries no spinner component.
        car.add<AI>().Wheelss.push_back(ObjectRef(&car.createChild("Wheel")));
        // Differs from the known tag "Garage_Point" only in case.
        s.createObject("Volume").setTag("garage_point");
    });
    const ContentChecker checker(run.registry());
    const auto problems = checker.checkScene(*run.engine().scene(), "broken");
    EXPECT_TRUE(mentions(problems, "Water_Prticles")) << "17 wash effects of 18";
    EXPECT_FALSE(mentions(problems, "Garage_Wash_Object"));
    EXPECT_TRUE(mentions(problems, "Aeroplne"));
    EXPECT_TRUE(mentions(problems, "Wheelss"));
    EXPECT_TRUE(mentions(problems, "\"garage_point\""));
    EXPECT_TRUE(mentions(problems, "Wings")) << "the wings are not set";
}

}  // namespace
}  // namespace busline::test
