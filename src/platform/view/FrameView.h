// A plain-data picture of one frame, for a renderer: the camera and its
// lens, every visible object with its world transform and looks, the
// on-screen widgets with their place, text, colour and state, the sky and
// the particle effects that play. It is filled from a const engine after
// lateUpdate (FrameViewBuilder) and holds no pointer into the engine, so a
// renderer can never change the game.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/view/Visual.h"

namespace busline {

struct CameraView {
    std::string path;  // the camera object; empty when the scene has none
    Vec3 position{0.0f, 5.0f, -10.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looks along its +z
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1500.0f;
    // For a chase view: metres from the bus the camera may stand along its
    // line of sight before it meets scenery; 0 when nothing limits it.
    float room = 0.0f;
};

struct ObjectView {
    std::uint64_t id = 0;  // stable for the object's life: a renderer's cache key
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    VisualShape shape = VisualShape::Box;
    Vec3 size{1.0f};
    Vec3 center{0.0f};
    Color color;
    std::string texture;
    bool castsShadow = false;
    bool emissive = false;
    bool moves = false;  // false for static scenery, which a renderer may merge
    bool ofBus = false;  // part of the player's bus (a mask of it can be drawn)
    // A model the renderer builds in code in place of the shape ("CityBus",
    // "Figure", ...: the Visual's `model`); empty for the plain shape.
    std::string model;
    // For an object with a model, the flags its Animator holds on ("Walk",
    // "sit", ...); empty otherwise.
    std::vector<std::string> flags;
};

enum class WidgetKind { Panel, Button, Label, Slider, Sprite };

struct WidgetView {
    std::string path;
    WidgetKind kind = WidgetKind::Panel;
    // Place on a 1280 x 720 reference screen, top-left origin, in pixels,
    // and the screen point it is pinned to (0..1) when the window is another shape.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float anchorX = 0.5f, anchorY = 0.5f;
    std::string text;
    Color color;
    bool interactable = true;
    bool pulsing = false;  // a button that invites a press
    float value = 0.0f, minValue = 0.0f, maxValue = 1.0f;  // sliders
};

struct ParticleView {
    std::string path;
    Vec3 position{0.0f};
    Color color;
    float radius = 1.0f;
};

// A thing the player can tell apart on screen: a stop's markings, the
// station, a hazard by its tag; a figure or a vehicle by what moves it.
struct MarkView {
    std::uint64_t id = 0;  // stable for the object's life
    std::string tag;
    std::string script;  // the script that makes it a figure or vehicle; empty for none
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasVolume = false;  // false for a figure without a collider: seen, never touched
    bool box = true;  // a box's size is its full extents; a sphere's or capsule's radius is size.x
    Vec3 center{0.0f};  // of its volume, in its own space
    Vec3 size{0.0f};
};

// A part of the bus (a door, its stop detector) where it sits on the bus.
struct BusPartView {
    std::string name;
    Vec3 localPosition{0.0f};
    Vec3 size{0.0f};  // of its volume; zero without one
    std::vector<std::string> flags;  // its Animator's flags that are on ("Open", "OpenDoor")
};

// One wheel of the bus as the physics left it after the last step.
struct WheelView {
    bool front = false;
    float steer = 0.0f;       // radians, right positive
    float rotation = 0.0f;    // radians rolled
    float suspension = 0.0f;  // metres from the mounting point down to the wheel's centre
};

// The bus as the garage shows it: shell, wheels, steering and engine.
struct BusBuildView {
    Vec3 size{0.0f};  // of its shell's volume
    std::vector<Vec3> wheels;
    float wheelRadius = 0.5f;
    float maxSteerAngle = 0.0f;  // degrees
    float topSpeedKmh = 0.0f;
    float engineForce = 0.0f;
    float rollingResistance = 0.0f;
    float mass = 0.0f;
    std::vector<BusPartView> parts;
};

// One sound source of the scene: its clip restarts whenever playCount rises.
struct SoundView {
    std::uint64_t id = 0;  // the object's, with the clip a source's key
    std::string clip;
    int playCount = 0;
    bool loop = false;
    bool audible = false;
};

struct FrameView {
    std::string scene;
    double gameTime = 0.0;
    std::string sky;  // the scene's sky material
    CameraView camera;
    std::vector<ObjectView> objects;
    std::vector<WidgetView> widgets;  // in drawing order, back to front
    std::vector<ParticleView> particles;
    // Where the current checkpoints of the route stand (a renderer marks them from afar).
    std::vector<Vec3> targets;
    // The player's bus, when one is live: where it is and how fast it goes.
    bool hasBus = false;
    Vec3 busPosition{0.0f};
    Quat busRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float busSpeedKmh = 0.0f;
    Vec3 busVelocity{0.0f};
    bool busHeld = false;  // held still by the game (a stop, the station): its body is kinematic
    BusBuildView busBuild;
    // Its wheels, in the order of busBuild.wheels; empty while the body is
    // held (kinematic), when the physics runs no wheels.
    std::vector<WheelView> busWheels;
    float busBrake = 0.0f;  // the brake pedal, 0..1 (1 with the handbrake on)
    int sceneLoad = 0;  // how many scenes were loaded so far: a restart is a new number
    std::vector<MarkView> marks;
    // What the scripts show besides the widgets ("countdown", "level", ...).
    std::map<std::string, double> values;
    // The one-shots that start this frame and the loops that sound in it.
    std::vector<std::string> soundsStarted;
    std::vector<std::string> soundCues;
    std::vector<SoundView> sounds;  // the scene's sound sources, live or not
    // The engine note: the throttle held, and whether the game is heard at all.
    float throttle = 0.0f;
    bool audioPaused = false;
    bool clockRunning = true;

    double value(const std::string& name, double fallback = 0.0) const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

}  // namespace busline
