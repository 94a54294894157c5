/*
 * Carries out a list of steps against the runner and reports the first one that fails. drive()
 * takes the steps in order and hands each to run(), which acts on the runner directly or waits
 * through waitFor(); waitFor() moves the game on through frame(), one frame and one narrator poll
 * at a time. Trouble comes back to drive() as a non-empty string or as an exception, and either
 * one becomes the text in failure_.
 */
#include "app/Autopilot.h"

#include <cstdio>
#include <exception>

#include "platform/core/SceneObject.h"

namespace busline::app {

namespace {

using Action = RoadStep::Action;

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

std::string describe(const RoadStep& step) {
    switch (step.action) {
        case Action::LoadPosition:
            return "open scene list position " + std::to_string(step.position);
        case Action::Press:
            return "press " + step.path;
        case Action::Move:
            return "move " + step.path + " to " + step.other;
        case Action::BeginOverlap:
            return "begin the overlap of " + step.path + " and " + step.other;
        case Action::EndOverlap:
            return "end the overlap of " + step.path + " and " + step.other;
        case Action::Wait:
            return "wait " + secondsText(step.seconds);
        case Action::WaitShown:
            return "wait for " + step.path + " to show";
        case Action::WaitHidden:
            return "wait for " + step.path + " to hide";
        case Action::WaitScene:
            return "wait for the scene " + step.path;
    }
    return "an unknown step";
}

}  // namespace

bool Autopilot::drive(const std::vector<RoadStep>& road) {
    for (size_t i = 0; i < road.size(); ++i) {
        // The step's own line is noted before the step runs, so the narration gives the intent
        // ahead of its effects.
        if (!road[i].says.empty()) narrator_.note(road[i].says);
        std::string problem;
        try {
            problem = run(road[i]);
        } catch (const std::exception& e) {
            // An exception counts as a failed step, so drive() still polls the narrator and
            // reports which step it was.
            problem = e.what();
        }
        // What a press changes is told before the next frame changes more.
        narrator_.poll();
        // Steps are counted from one here: trouble at i = 0 with position 0 reads "step 1 (open
        // scene list position 0): ...".
        if (!problem.empty()) {
            failure_ = "step " + std::to_string(i + 1) + " (" + describe(road[i]) + "): " + problem;
            return false;
        }
    }
    return true;
}

std::string Autopilot::run(const RoadStep& step) {
    switch (step.action) {
        case Action::LoadPosition:
            runner_.engine().loadScene(step.position);
            // Loading is followed by a frame here; after a press, move or overlap this function
            // runs none, so the road adds a wait step to let the game answer.
            frame();
            return {};
        case Action::Press:
            if (!runner_.press(step.path)) return "the button refused the press";
            return {};
        case Action::Move: {
            SceneObject& mover = runner_.object(step.path);
            const SceneObject& place = runner_.object(step.other);
            mover.setPosition(place.position());
            mover.setRotation(place.rotation());
            return {};
        }
        case Action::BeginOverlap:
            runner_.beginOverlap(step.path, step.other);
            return {};
        case Action::EndOverlap:
            runner_.endOverlap(step.path, step.other);
            return {};
        case Action::Wait:
            // The condition never holds, so waitFor() runs out its time and returns false. That is
            // the normal end of a plain wait, which is why the result is dropped.
            waitFor([] { return false; }, step.seconds);
            return {};
        case Action::WaitShown:
            if (waitFor([&] { return shown(step.path); }, step.seconds)) return {};
            return "still hidden after " + secondsText(step.seconds);
        case Action::WaitHidden:
            if (waitFor([&] { return !shown(step.path); }, step.seconds)) return {};
            return "still shown after " + secondsText(step.seconds);
        case Action::WaitScene:
            // For this action step.path holds a scene name, not an object path.
            if (waitFor([&] { return sceneName() == step.path; }, step.seconds)) return {};
            return "the scene is still \"" + sceneName() + "\" after " + secondsText(step.seconds);
    }
    return "an unknown step";
}

void Autopilot::frame() {
    runner_.frames(1);
    narrator_.poll();
}

// The condition is tested before the first frame, so one that already holds costs no frame. It is
// tested again after the last frame before the clocks are read, so an answer on that frame still
// counts.
bool Autopilot::waitFor(const std::function<bool()>& done, double seconds) {
    const GameClock& clock = runner_.engine().clock();
    // A little slack, so frame times that add up to just under the wait still end it.
    const double end = clock.time() + seconds - 1e-6;
    // A wait of 2 s gives up after 20 s of real time, even if game time stands still.
    const double realEnd = clock.realTime() + seconds * kRealTimeAllowance;
    while (!done()) {
        if (clock.time() >= end || clock.realTime() >= realEnd) return false;
        frame();
    }
    return true;
}

std::string Autopilot::sceneName() const {
    const Scene* scene = runner_.engine().scene();
    return scene ? scene->name() : "";
}

bool Autopilot::shown(const std::string& path) const {
    return runner_.object(path).activeSelf();
}

}  // namespace busline::app
