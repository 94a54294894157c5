// The autopilot drives the physics bus through the game's own levels, built by
// the world from their descriptions: every stop is served by the detector's
// trigger as the bus stands straight in it, the level completes with time
// left, the bus keeps to its lane, passes someone in it in the next lane,
// waits for people across the road, it backs
// up for a stop it missed, and the same run gives the same input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "autopilot/Autopilot.h"
#include "autopilot/WorldRoad.h"
#include "characters/DriverAI.h"
#include "characters/PassengerAI.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/core/SceneObject.h"
#include "platform/paths/PathMover.h"
#include "platform/view/FrameViewBuilder.h"
#include "support/InputTap.h"

namespace busline::autopilot {
namespace {

std::filesystem::path content() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

GameOptions gameOptions() {
    GameOptions o;
    o.content = content();
    o.startScene = "GamePlay";
    o.frameTime = 0.02;
    return o;
}

// One level of the game, started with the level and bus chosen.
class LevelPlay {
  public:
    LevelPlay(int level, int bus, AutopilotOptions options = onWorldRoads(content()))
        : pilot(std::move(options)) {
        openLevel(game.engine().store(), level, bus);
        game.setInput(&recorded);
        game.start();
    }

    // Plays until the level ends or the countdown would have run out,
    // noting how far off the place's direction the bus stood each time a
    // stop or the station took hold of it, and how far it strayed from its
    // driving line while going forward.
    void playOut(double seconds = 260.0) {
        const double end = game.engine().clock().time() + seconds;
        bool held = false;
        while (game.engine().clock().time() < end && !ended()) {
            game.frame();
            for (const std::string& note : pilot.takeNotes()) notes.push_back(note);
            const SceneObject& bus = this->bus();
            const RigidBody& body = bus.require<RigidBody>("RigidBody");
            if (body.isKinematic && !held) holdAngles.push_back(angleToNearestPlace(bus));
            held = body.isKinematic;
            const RouteLine& road = pilot.plan().road;
            if (glm::dot(body.velocity, bus.forward()) > 0.5f)
                widest = std::max(
                    widest, std::abs(road.offsetAt(bus.position(), road.project(bus.position()))));
        }
    }
    const SceneObject& bus() const { return *GameManager::_Instance->Bus; }
    float angleToNearestPlace(const SceneObject& bus) const {
        const RoutePlace* nearest = nullptr;
        for (const RoutePlace& p : pilot.plan().places)
            if (!nearest || glm::distance(p.centre, bus.position()) <
                                glm::distance(nearest->centre, bus.position()))
                nearest = &p;
        return nearest ? angleBetween(bus.forward(), nearest->facing) : 180.0f;
    }
    bool ended() const {
        const GP_UIManager* screens = GP_UIManager::_Instance.get();
        return screens && (screens->completed() || screens->failed());
    }
    bool completed() const {
        const GP_UIManager* screens = GP_UIManager::_Instance.get();
        return screens && screens->completed();
    }
    std::string story() const {
        std::string all;
        for (const std::string& n : notes) all += n + "\n";
        for (const std::string& e : game.engine().contentErrors())
            all += "content error: " + e + "\n";
        return all;
    }

    Game game{gameOptions()};
    Autopilot pilot;
    busline::test::InputTap recorded{pilot};
    std::vector<std::string> notes;
    std::vector<float> holdAngles;
    float widest = 0.0f;
};

struct LevelCase {
    int level;
    int stops;  // besides the station
    int holds;  // the stops, the station and the path passengers' pick-up and drop-off
};

class EveryBus : public ::testing::TestWithParam<std::tuple<LevelCase, int>> {};

TEST_P(EveryBus, DrivesTheLevelToTheEndWithEveryStopServedStraight) {
    const auto [level, bus] = GetParam();
    LevelPlay play(level.level, bus);
    play.playOut();
    ASSERT_TRUE(play.completed()) << play.story();
    EXPECT_EQ(play.pilot.stopsServed(), level.stops) << play.story();
    EXPECT_GT(GameManager::_Instance->leftTime(), 60.0) << "time to spare";
    // Every stop, the station and the spline ride's volumes held the bus,
    // each as it stood straight in it.
    ASSERT_EQ(play.holdAngles.size(), size_t(level.holds)) << play.story();
    for (float angle : play.holdAngles) EXPECT_LT(angle, 1.0f);
    EXPECT_LT(play.widest, 1.5f) << "the bus keeps to its lane";
    EXPECT_TRUE(play.game.engine().contentErrors().empty()) << play.story();
}

// Every waiting figure of every stop walks all the way to the bus's door
// while the stop holds the bus, before the stop hides it (a single
// passenger's stop leaves her standing there), whichever bus it is.
class WaitingFigures : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(WaitingFigures, ReachTheDoorWithinTheHold) {
    const auto [level, bus] = GetParam();
    LevelPlay play(level, bus);
    SceneObject* waiting = GameManager::_Instance->levels[level]->findChild("Props");
    waiting = waiting ? waiting->findChild("Waiting") : nullptr;
    ASSERT_NE(waiting, nullptr);
    struct Figure {
        SceneObject* object;
        bool started = false;
        bool judged = false;
    };
    std::vector<Figure> figures;
    for (const auto& f : waiting->children()) figures.push_back({f.get()});
    ASSERT_FALSE(figures.empty());
    const SceneObject& boarding = *play.bus().findChild("Boarding");
    const double end = play.game.engine().clock().time() + 260.0;
    while (play.game.engine().clock().time() < end && !play.ended()) {
        play.game.frame();
        for (const std::string& note : play.pilot.takeNotes()) play.notes.push_back(note);
        const bool held = play.bus().require<RigidBody>("RigidBody").isKinematic;
        for (Figure& f : figures) {
            if (f.judged) continue;
            const bool walking = f.object->require<PassengerAI>("PassengerAI").walking();
            f.started = f.started || walking;
            const bool arrived = f.started && !walking;
            if (f.object->activeSelf() && !arrived) continue;
            f.judged = true;
            EXPECT_TRUE(arrived) << f.object->path() << " hidden on the way";
            EXPECT_TRUE(held) << f.object->path() << " left behind by the bus";
            EXPECT_LT(glm::distance(f.object->position(), boarding.position()), 0.5f)
                << f.object->path() << " short of the door";
        }
    }
    EXPECT_TRUE(play.completed()) << play.story();
    for (const Figure& f : figures) EXPECT_TRUE(f.judged) << f.object->path() << " never boarded";
}

// The spline ride: passengers board along the bus's walking path at a
// pick-up mid-route and ride in it, and leave along the same path before the
// station; every walk ends before the bus drives on, and the level completes.
class SplineRide : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SplineRide, EveryPassengerBoardsAndAlightsAlongThePath) {
    const auto [level, bus] = GetParam();
    LevelPlay play(level, bus);
    GameManager& game = *GameManager::_Instance;
    ASSERT_FALSE(game.Passengers.empty());
    const SceneObject& shell = play.bus();
    const Collider& body = shell.require<Collider>("Collider");
    const SceneObject& kerb = *shell.findChild("Path")->findChild("Kerb");
    int rides = 0;  // walks ended: 1 after boarding, 2 after alighting
    bool held = false;
    const double end = play.game.engine().clock().time() + 260.0;
    while (play.game.engine().clock().time() < end && !play.ended()) {
        play.game.frame();
        for (const std::string& note : play.pilot.takeNotes()) play.notes.push_back(note);
        const bool nowHeld = shell.require<RigidBody>("RigidBody").isKinematic;
        const bool released = held && !nowHeld;
        held = nowHeld;
        // The station holds and releases the bus once more, riders off.
        if (!released || rides == 2 ||
            !game.Passengers[0]->require<PathMover>("PathMover").finished())
            continue;
        ++rides;
        for (const ObjectRef& figure : game.Passengers) {
            SCOPED_TRACE(figure->path());
            EXPECT_TRUE(figure->require<PathMover>("PathMover").finished());
            if (rides == 1) {
                EXPECT_EQ(figure->parent(), &shell) << "aboard, it rides with the bus";
                const Vec3 local = glm::inverse(shell.rotation()) * (figure->position() - shell.position());
                EXPECT_LT(std::abs(local.x), body.size.x / 2) << "inside the bus";
                EXPECT_LT(std::abs(local.z), body.size.z / 2) << "inside the bus";
            } else {
                EXPECT_NE(figure->parent(), &shell);
                EXPECT_LT(glm::distance(figure->position(), kerb.position()), 0.3f)
                    << "at the kerb end of the path";
            }
        }
    }
    EXPECT_EQ(rides, 2) << play.story();
    EXPECT_TRUE(play.completed()) << play.story();
}

INSTANTIATE_TEST_SUITE_P(Levels, SplineRide,
                         ::testing::Combine(::testing::Values(2, 5, 6, 8), ::testing::Values(0, 2)));

// Stops of each kind of sequence: "Stay", "StayTwo" (a longer walk),
// "StayTwoOne" (one passenger), the plain ones, "StayTen"; the short and the
// long bus.
INSTANTIATE_TEST_SUITE_P(Stops, WaitingFigures,
                         ::testing::Combine(::testing::Values(1, 2, 3, 8, 10, 14),
                                            ::testing::Values(1, 2)));

INSTANTIATE_TEST_SUITE_P(LevelsThreeAndFour, EveryBus,
                         ::testing::Combine(::testing::Values(LevelCase{3, 2, 3}, LevelCase{4, 1, 2}),
                                            ::testing::Values(0, 1, 2)));

// One game at a time: the level's controllers register themselves class-wide.
std::vector<StepInput> inputsOfLevelFour() {
    LevelPlay play(4, 1);
    play.playOut();
    EXPECT_TRUE(play.completed());
    return play.recorded.seen;
}

TEST(Autopilot, TheSameLevelGivesTheSameInputStepForStep) {
    const std::vector<StepInput> first = inputsOfLevelFour();
    const std::vector<StepInput> second = inputsOfLevelFour();
    EXPECT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second);
}

SceneObject& figureOnTheRoad(const char* name, Vec3 at) {
    SceneObject& walker = GameManager::_Instance->levels[4]->createChild(name);
    walker.setTag("Human");
    walker.setPosition(at);
    Collider& figure = walker.add<Collider>();
    figure.shape = "Capsule";
    figure.isTrigger = true;
    figure.size = {0.3f, 1.8f, 0.3f};
    return walker;
}

// Someone stands in the bus's lane ahead: the bus passes them in the next
// lane, well clear, and goes back into its own lane for the stop.
TEST(Autopilot, PassesSomeoneInItsLaneInTheNextLane) {
    LevelPlay play(4, 0);
    const RouteLine& road = play.pilot.plan().road;
    const float ahead = road.project(play.bus().position()) + 60.0f;
    const SceneObject& walker = figureOnTheRoad("Walker", road.pointAt(ahead));
    float closest = 100.0f;
    const double end = play.game.engine().clock().time() + 60.0;
    while (play.game.engine().clock().time() < end && !play.ended()) {
        play.game.frame();
        for (const std::string& note : play.pilot.takeNotes()) play.notes.push_back(note);
        const float along = road.project(play.bus().position());
        if (std::abs(along - ahead) < 7.0f)
            closest = std::min(closest, std::abs(road.offsetAt(play.bus().position(), along) -
                                                 road.offsetAt(walker.position(), ahead)));
    }
    EXPECT_GT(closest, 1.25f + 0.3f + 0.3f) << "beside the figure, the bus stays clear of it";
    EXPECT_NE(play.story().find("passes in the next lane"), std::string::npos) << play.story();
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
    EXPECT_EQ(play.pilot.stopsServed(), 1) << play.story();
}

// People stand across both lanes ahead: the bus stops short of them and
// waits; once they have walked off it drives on and completes.
TEST(Autopilot, StopsShortOfPeopleAcrossTheRoadAndGoesOnWhenTheyHaveGone) {
    LevelPlay play(4, 0);
    const RouteLine& road = play.pilot.plan().road;
    const float ahead = road.project(play.bus().position()) + 60.0f;
    const Vec3 across = lateralOf(road.headingAt(ahead));
    SceneObject& one = figureOnTheRoad("Walker", road.pointAt(ahead));
    SceneObject& other = figureOnTheRoad("Other", road.pointAt(ahead) + across * 3.5f);
    play.playOut(45.0);
    const float nose = road.project(play.bus().position()) + 5.75f;
    EXPECT_LT(nose, ahead - 1.0f) << play.story();
    EXPECT_GT(nose, ahead - 15.0f) << "it came as close as it safely could";
    EXPECT_LT(glm::length(play.bus().require<RigidBody>("RigidBody").velocity), 0.1f);
    EXPECT_FALSE(play.ended());
    one.setActive(false);
    other.setActive(false);
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
}

// A long water zone beside the road, well clear of the lane: the bus drives
// past it without slowing for it.
TEST(Autopilot, DrivesPastAHazardBesideTheRoad) {
    LevelPlay play(4, 0);
    const RouteLine& road = play.pilot.plan().road;
    const float ahead = road.project(play.bus().position()) + 60.0f;
    SceneObject& water = GameManager::_Instance->levels[4]->createChild("Pond");
    water.setTag("Water");
    water.setPosition(road.pointAt(ahead) + lateralOf(road.headingAt(ahead)) * 7.0f);
    water.setRotation(lookRotation(road.headingAt(ahead), kWorldUp, water.rotation()));
    Collider& zone = water.add<Collider>();
    zone.isTrigger = true;
    zone.size = {2.5f, 3.0f, 10.0f};
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
}

// The driver's walker is switched off, so the driver never sets out: the bus
// waits a few seconds at the pick-up, then drives the level on without them.
TEST(Autopilot, DrivesOnWhenTheDriverNeverComes) {
    LevelPlay play(3, 0);
    play.game.engine().scene()->find("Driver")->require<DriverAI>("DriverAI").setEnabled(false);
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
    EXPECT_NE(play.story().find("the driver does not come"), std::string::npos) << play.story();
}

// The first stop turned a few degrees off the road and hardly any straight
// run into it: the bus comes in along the road, the stop ignores it, and the
// autopilot backs up and comes in again lined up with the stop.
TEST(Autopilot, BacksUpAndTriesAgainWhenAStopIgnoredItsEntry) {
    AutopilotOptions options = onWorldRoads(content());
    options.approachLength = 1.0f;
    LevelPlay play(4, 0, options);
    const RoutePlace* stop = nullptr;
    for (const RoutePlace& p : play.pilot.plan().places)
        if (p.kind == PlaceKind::Stop) stop = &p;
    ASSERT_NE(stop, nullptr);
    SceneObject* found = nullptr;
    for (SceneObject* o : play.game.engine().scene()->allObjects())
        if (o->activeInHierarchy() && o->compareTag(stop->tag) && o->get<Collider>()) found = o;
    ASSERT_NE(found, nullptr);
    SceneObject& volume = *found;
    volume.setRotation(volume.rotation() * eulerDegrees({0.0f, 6.0f, 0.0f}));
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
    EXPECT_NE(play.story().find("missed " + stop->tag), std::string::npos) << play.story();
    for (float angle : play.holdAngles) EXPECT_LT(angle, 4.0f);
}

// The autopilot with a press of the horn once the driving screen shows it.
class HornOnce : public InputSource {
  public:
    explicit HornOnce(Autopilot& pilot) : pilot_(pilot) {}
    void poll(const Engine& engine, StepInput& out) override {
        pilot_.poll(engine, out);
        if (!sounded && engine.clock().time() > 30.0) {
            out.keys.push_back(GameKey::Horn);
            sounded = true;
        }
    }
    bool sounded = false;

  private:
    Autopilot& pilot_;
};

// What the frame view tells a player of level 3, frame by frame, is what the
// game does: the level and its countdown, the bus held at each stop, the
// doors' sound as they open, the horn when its key is pressed, the end.
// The stops and the station hold it; the doors open at each.
TEST(FrameViewOfALevel, TellsTheCountdownTheHoldsTheDoorsTheHornAndTheEnd) {
    Game game{gameOptions()};
    Autopilot pilot(onWorldRoads(content()));
    HornOnce player(pilot);
    openLevel(game.engine().store(), 3, 0);
    game.setInput(&player);
    game.start();
    FrameViewBuilder builder;
    FrameView view;
    int doorsOpened = 0, holds = 0, hornPlays = 0;
    bool held = false, countdownAgrees = true;
    while (game.engine().clock().time() < 260.0 && view.value("complete") == 0.0) {
        game.frame();
        builder.build(game.engine(), view);
        const GameManager& manager = *GameManager::_Instance;
        countdownAgrees = countdownAgrees && view.value("countdown") == manager.leftTime();
        EXPECT_EQ(view.value("level"), 3.0);
        for (const std::string& sound : view.soundsStarted) doorsOpened += sound == "door_chime";
        const bool kinematic = manager.Bus->require<RigidBody>("RigidBody").isKinematic;
        EXPECT_EQ(view.busHeld, kinematic);
        holds += view.busHeld && !held;
        held = view.busHeld;
        for (const SoundView& s : view.sounds)
            if (s.clip == "horn") hornPlays = std::max(hornPlays, s.playCount);
    }
    EXPECT_EQ(view.value("complete"), 1.0);
    EXPECT_EQ(view.value("failed"), 0.0);
    EXPECT_TRUE(countdownAgrees);
    EXPECT_EQ(holds, 3) << "two stops and the station";
    EXPECT_EQ(doorsOpened, holds) << "the doors open wherever the bus is held";
    EXPECT_TRUE(player.sounded);
    EXPECT_EQ(hornPlays, 1);
}

}  // namespace
}  // namespace busline::autopilot
