/*
 * Builds a fixed list of steps and plays nothing itself. Small builder functions fill the fields
 * their action needs and leave the rest empty or zero, and menu(), driver(), stops() and station()
 * append to one shared vector in turn. Their order matters, because each stretch begins where the
 * one before leaves the game: menu() ends by waiting for the GamePlay scene, and the later steps
 * name objects on the level's road.
 */
#include "app/DemoRoad.h"

#include <string>

namespace busline::app {

namespace {

using Action = RoadStep::Action;

// Generous bounds for the game's answers; the road needs far less.
constexpr double kAnswer = 5.0;
// An upper bound and not a duration: the wait ends as soon as the driver is hidden.
constexpr double kDriverWalk = 20.0;

// The values in these builders go by position: action, path, other, seconds, position, says. A
// change to the order of RoadStep's fields must be followed in each of them.
RoadStep open(int position, std::string says) {
    return {Action::LoadPosition, {}, {}, 0.0, position, std::move(says)};
}
RoadStep press(std::string path, std::string says) {
    return {Action::Press, std::move(path), {}, 0.0, 0, std::move(says)};
}
RoadStep wait(double seconds) {
    return {Action::Wait, {}, {}, seconds, 0, {}};
}
RoadStep waitShown(std::string path, double seconds) {
    return {Action::WaitShown, std::move(path), {}, seconds, 0, {}};
}
RoadStep waitHidden(std::string path, double seconds) {
    return {Action::WaitHidden, std::move(path), {}, seconds, 0, {}};
}
// The scene's name travels in the path field.
RoadStep waitScene(std::string name, double seconds) {
    return {Action::WaitScene, std::move(name), {}, seconds, 0, {}};
}
RoadStep overlap(std::string a, std::string b, std::string says = {}) {
    return {Action::BeginOverlap, std::move(a), std::move(b), 0.0, 0, std::move(says)};
}
// The pair is named in the same order as in overlap(), the bus's detector first and the volume
// second.
RoadStep leave(std::string a, std::string b) {
    return {Action::EndOverlap, std::move(a), std::move(b), 0.0, 0, {}};
}

// These paths fix the bus and the level, so they must agree with the choices made in menu(): bus 0
// and level 3.
const std::string kBus = "Buses/Bus0";
const std::string kDetector = "Buses/Bus0/Detector";
const std::string kRoad = "Levels/Level3/Road/";

// Drives the bus onto a volume of level 3's road, facing its way, and holds
// the detector's overlap with it as physics would.
void arrive(std::vector<RoadStep>& road, const std::string& place, std::string says) {
    // kRoad ends in a slash, so a bare name is enough: "Station" becomes
    // "Levels/Level3/Road/Station". The move comes first, so the bus already stands on the volume
    // when the overlap begins.
    road.push_back({Action::Move, kBus, kRoad + place, 0.0, 0, std::move(says)});
    road.push_back(overlap(kDetector, kRoad + place));
}

void menu(std::vector<RoadStep>& road) {
    road.push_back(open(0, "the game starts on its launch scene"));
    road.push_back(wait(1.0));
    road.push_back(open(1, "the menu opens"));
    road.push_back(wait(1.5));
    road.push_back(press("Canvas/MainMenu_Panel/Play_btn", "press Play"));
    road.push_back(wait(1.0));
    road.push_back(press("Canvas/BusSelection_Panel/Select_btn", "select bus 0 in the garage"));
    road.push_back(wait(1.0));
    road.push_back(press("Canvas/ModeSelection_Panel/M1_btn", "choose mode 1"));
    road.push_back(wait(1.0));
    road.push_back(press("Canvas/LevelSelection_Panel1/Level_btn3", "choose level 3"));
    road.push_back(waitScene("GamePlay", kAnswer));
}

// Start and the seat belt are pressed twice, once before the drive to the pick-up point and again
// after the driver object is hidden.
void driver(std::vector<RoadStep>& road) {
    road.push_back(wait(1.0));
    road.push_back(press("Canvas/Start_btn", "press Start"));
    road.push_back(wait(0.5));
    road.push_back(press("Canvas/Seatbelt_btn", "fasten the seat belt"));
    road.push_back(wait(1.0));
    arrive(road, "DriverPick", "drive to the driver's pick-up point");
    road.push_back(wait(1.5));
    road.push_back(press("Levels/Level3/Instructions/Continue_btn", "close the instructions"));
    road.push_back(wait(1.0));
    road.push_back(overlap("Driver", kRoad + "DriverPoint", "the driver passes his mark"));
    road.push_back(waitHidden("Driver", kDriverWalk));
    road.push_back(wait(0.5));
    road.push_back(press("Canvas/Start_btn", "press Start"));
    road.push_back(wait(0.5));
    road.push_back(press("Canvas/Seatbelt_btn", "fasten the seat belt"));
    road.push_back(wait(1.0));
    // The pick-up overlap is held through the whole walk and ends only here, just before stops()
    // moves the bus on.
    road.push_back(leave(kDetector, kRoad + "DriverPick"));
}

// Each stop follows one pattern: arrive, wait for a rider object under the bus to show, then end
// the overlap before moving on. Only the first stop has a door button to press.
void stops(std::vector<RoadStep>& road) {
    arrive(road, "StayThree", "drive into the stop StayThree");
    road.push_back(waitShown("Canvas/OpenDoor_btn", kAnswer));
    road.push_back(wait(0.5));
    road.push_back(press("Canvas/OpenDoor_btn", "open the doors"));
    road.push_back(waitShown(kBus + "/Riders/L3_R1", 2 * kAnswer));
    road.push_back(wait(1.0));
    road.push_back(leave(kDetector, kRoad + "StayThree"));
    arrive(road, "StayTwoOne", "drive into the stop StayTwoOne");
    road.push_back(waitShown(kBus + "/Riders/L3_Girl", kAnswer));
    road.push_back(wait(1.0));
    road.push_back(leave(kDetector, kRoad + "StayTwoOne"));
}

void station(std::vector<RoadStep>& road) {
    arrive(road, "Station", "drive into the station");
    road.push_back(waitShown("Canvas/EndDoorOpen_btn", kAnswer));
    road.push_back(wait(0.5));
    road.push_back(press("Canvas/EndDoorOpen_btn", "open the doors"));
    road.push_back(waitShown("Canvas/Complete_Panel", 2 * kAnswer));
    road.push_back(wait(2.0));
    road.push_back(press("Canvas/Complete_Panel/Next_btn", "press Next"));
    // MainMenu is awaited first because the road is still in GamePlay when Next is pressed; a wait
    // for GamePlay alone could be met at once by the scene being left.
    road.push_back(waitScene("MainMenu", kAnswer));
    road.push_back(waitScene("GamePlay", kAnswer));
    road.push_back(wait(2.0));
}

}  // namespace

// Each call builds a fresh vector, so a caller may change its copy freely.
std::vector<RoadStep> levelThreeRoad() {
    std::vector<RoadStep> road;
    menu(road);
    driver(road);
    stops(road);
    station(road);
    return road;
}

}  // namespace busline::app
