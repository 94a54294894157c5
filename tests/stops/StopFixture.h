// The test fixture over the small stop level: entering and leaving places,
// pressing the door buttons, and reading the bus, doors, camera and figures.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "StopTestSupport.h"
#include "platform/core/Engine.h"

namespace busline::test {

struct StopLevel : ::testing::Test {
    HeadlessRunner run{registerStopTestScripts};

    // Short frames keep the timelines' checks within a hundredth of a second.
    void load(int level, std::vector<RoutePlace> places) {
        run.setFrameTime(0.01f);
        run.store().set("level", level);
        GameManager::m_startTimer = true;
        run.loadScene("GamePlay", [=](Scene& s) { buildStopLevel(s, level, places); });
    }

    GameManager& gm() { return *GameManager::_Instance; }
    BusDetector& detector() { return run.component<BusDetector>("Bus/Detector"); }
    MyPathManager& chain() { return run.component<MyPathManager>("Chain"); }
    ChaseCamera& camera() { return run.component<ChaseCamera>("Camera"); }
    Slider& gauge() { return run.component<Slider>("Canvas/Parking_slider"); }

    // Entering or leaving takes effect at the next physics step, which runs here.
    void enter(const std::string& place) {
        run.beginOverlap("Bus/Detector", "Route/" + place);
        run.physicsSteps(1);
    }
    void leave(const std::string& place) {
        run.endOverlap("Bus/Detector", "Route/" + place);
        run.physicsSteps(1);
    }
    void turnBus(float yaw) { run.object("Bus").setRotation(eulerDegrees({0, yaw, 0})); }

    bool frozen() { return run.component<RigidBody>("Bus").isKinematic; }
    bool doorsOpen() {
        const bool right = run.component<Animator>("Bus/DoorRight").getBool("Open");
        const bool left = run.component<Animator>("Bus/Doorleft").getBool("Open");
        EXPECT_EQ(right, left) << "both doors move together";
        return right && left;
    }
    bool stopView() { return camera().yawOffset == -100.0f && camera().pitchOffset == -10.0f; }
    bool normalView() { return camera().yawOffset == 0.0f && camera().pitchOffset == 0.0f; }
    bool shown(const std::string& path) { return run.object(path).activeSelf(); }
    bool completed() { return shown("Canvas/Complete_Panel"); }
    int points() { return run.store().get("Points"); }

    std::string figure(const std::string& list, int i) {
        return "Figures/" + list + "/" + std::to_string(i);
    }
    bool walking(const std::string& path) { return run.component<PassengerAI>(path).walking(); }
    // The same for both figures of a list.
    bool listWalking(const std::string& list) {
        return same(list, [&](auto p) { return walking(p); });
    }
    bool listShown(const std::string& list) {
        return same(list, [&](auto p) { return shown(p); });
    }
    bool capsulesOn(const std::string& list) {
        return same(list, [&](auto p) { return run.component<Collider>(p).enabled(); });
    }

  private:
    template <class Read>
    bool same(const std::string& list, Read read) {
        const bool first = read(figure(list, 0));
        EXPECT_EQ(read(figure(list, 1)), first) << list << ": both figures alike";
        return first;
    }
};

}  // namespace busline::test
