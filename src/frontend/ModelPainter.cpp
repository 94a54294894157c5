#include "frontend/ModelPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/BusModel.h"
#include "frontend/FigureModel.h"
#include "frontend/ModelParts.h"
#include "frontend/PlaceShapes.h"
#include "frontend/SceneRenderer.h"

namespace busline::frontend {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDoorSeconds = 0.8f;      // from shut to open
constexpr float kStride = 0.8f;           // two steps, as a share of the figure's height
constexpr float kWalkingAtLeast = 0.05f;  // metres a second
constexpr float kCarriedFrom = 4.0f;      // faster than this a figure rides, it does not walk
constexpr float kFigureReach = 300.0f;    // metres: further off a figure is a few pixels
constexpr float kDriverNear = 25.0f;      // metres from the bus a driver is about to board
constexpr float kLongestStep = 0.25f;     // seconds of game time one frame may advance the looks

bool has(const std::vector<std::string>& flags, std::string_view flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool doorOpen(const BusPartView& part) {
    return has(part.flags, "Open") || has(part.flags, "OpenDoor");
}

bool isDoor(const BusPartView& part) {
    return part.name.size() >= 4 && part.name.compare(0, 4, "Door") == 0;
}

glm::mat4 placed(const ObjectView& o) {
    return glm::translate(glm::mat4(1.0f), o.position) * glm::mat4_cast(o.rotation);
}

glm::vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

void describeSceneryVertices() {
    const GLsizei stride = sizeof(SceneryVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SceneryVertex, normal)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SceneryVertex, color)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SceneryVertex, glow)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SceneryVertex, surface)));
}

ModelPainter::ModelPainter() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    describeSceneryVertices();
    glBindVertexArray(0);
}

ModelPainter::~ModelPainter() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

void ModelPainter::begin(const FrameView& view, Vec3 eye, bool mask, const Color& maskColour) {
    if (view.sceneLoad != sceneLoad_) {
        // Ids are the scene's: a new scene's objects start afresh.
        buses_.clear();
        figures_.clear();
        sceneLoad_ = view.sceneLoad;
        lastTime_ = view.gameTime;
    }
    view_ = &view;
    eye_ = eye;
    mask_ = mask;
    maskColour_ = rgba(maskColour);
    dt_ = float(std::clamp(view.gameTime - lastTime_, 0.0, double(kLongestStep)));
    lastTime_ = view.gameTime;
    ++frame_;
    vertices_.clear();
    uploaded_ = false;
    // A driver walking, or standing by the bus, has not taken the wheel yet.
    driverAbout_ = std::any_of(view.objects.begin(), view.objects.end(), [&](const ObjectView& o) {
        return o.model == "Driver" &&
               (has(o.flags, "Walk") || glm::distance(o.position, view.busPosition) < kDriverNear);
    });
}

bool ModelPainter::knows(const ObjectView& object) {
    return !object.model.empty() &&
           (busLook(object.model) || object.model == "Figure" || object.model == "Driver" ||
            object.model == "Aeroplane");
}

bool ModelPainter::add(const ObjectView& object) {
    if (!view_ || !knows(object)) return false;
    if (const BusLook* look = busLook(object.model)) {
        addBus(object, *look);
        return true;
    }
    if (object.model == "Aeroplane") {
        ModelBuilder out(vertices_);
        out.place(placed(object));
        buildAirliner(rgba(object.color), out);
        return true;
    }
    addFigure(object, object.model == "Driver");
    return true;
}

void ModelPainter::addBus(const ObjectView& object, const BusLook& look) {
    BusTrack& track = buses_[object.id];
    track.frame = frame_;
    BusPose pose = restingPose(look, object.size, object.center);
    std::array<bool, kMaxDoors> opening{};
    // The player's bus shows its build: where its doors and wheels are, what
    // the doors' animators say, how the physics turned and sprang the wheels.
    if (object.ofBus && view_->hasBus) {
        const BusBuildView& build = view_->busBuild;
        int door = 0;
        for (const BusPartView& part : build.parts) {
            if (!isDoor(part) || door >= look.doorCount) continue;
            pose.doorZ[size_t(door)] = part.localPosition.z;
            opening[size_t(door)] = doorOpen(part);
            ++door;
        }
        // Doors beyond the scripts' open with the last of theirs.
        for (int d = std::max(door, 1); d < look.doorCount; ++d)
            opening[size_t(d)] = opening[size_t(d - 1)];
        if (!view_->busWheels.empty()) track.wheels = view_->busWheels;
        if (track.wheels.size() == build.wheels.size()) {
            pose.wheels.clear();
            for (size_t i = 0; i < build.wheels.size(); ++i) {
                const Vec3 mount = build.wheels[i];
                const WheelView& w = track.wheels[i];
                pose.wheels.push_back(
                    {{mount.x, mount.y - w.suspension, mount.z}, w.steer, w.rotation});
                // A trailing axle behind the driven one rolls with it.
                if (!w.front && look.axleCount > 2)
                    pose.wheels.push_back(
                        {{mount.x, mount.y - w.suspension, look.axles[size_t(look.axleCount - 1)]},
                         0.0f,
                         w.rotation});
            }
        }
        pose.braking = view_->busBrake > 0.05f || view_->busHeld;
        pose.driverAboard = !driverAbout_;
        const double level = view_->value("level", -1.0);
        // Numbered as the level buttons number them, from 1.
        if (level >= 0.0) pose.route = int(level) + 1;
    }
    for (int d = 0; d < look.doorCount; ++d) {
        float& open = track.open[size_t(d)];
        const float step = dt_ / kDoorSeconds;
        open = opening[size_t(d)] ? std::min(1.0f, open + step) : std::max(0.0f, open - step);
        pose.doorOpen[size_t(d)] = open;
    }
    const std::size_t first = vertices_.size();
    ModelBuilder out(vertices_);
    out.place(placed(object));
    buildBus(look, pose, out);
    if (mask_ && object.ofBus)
        for (std::size_t i = first; i < vertices_.size(); ++i) vertices_[i].color = maskColour_;
}

void ModelPainter::addFigure(const ObjectView& object, bool driver) {
    if (glm::distance(object.position, eye_) > kFigureReach) return;
    FigureTrack& track = figures_[object.id];
    const bool fresh = track.frame == 0;
    track.frame = frame_;
    const Vec3 moved = object.position - track.last;
    track.last = object.position;
    const float ground = fresh ? 0.0f : std::hypot(moved.x, moved.z);
    const float speed = dt_ > 0.0f ? ground / dt_ : 0.0f;
    const float height = std::max(object.size.y, 0.5f);
    const bool sitting = has(object.flags, "sit");
    const bool told = has(object.flags, "Walk") || has(object.flags, "walk");
    // A figure walks while it covers ground at a walker's pace, as its
    // animator says, or on its own feet (a figure the bus does not carry).
    // A frame drawn again at the same game time (a pause, a capture) keeps the pose.
    if (dt_ > 0.0f)
        track.walking =
            !sitting && speed > kWalkingAtLeast && speed < kCarriedFrom && (told || !object.ofBus);
    const bool walking = track.walking && !sitting;
    if (walking)
        track.phase = std::fmod(track.phase + kTwoPi * ground / (kStride * height), kTwoPi);
    const FigurePose pose = sitting   ? FigurePose::Sitting
                            : walking ? FigurePose::Walking
                                      : FigurePose::Standing;
    ModelBuilder out(vertices_);
    const float feet = object.center.y - object.size.y * 0.5f;
    out.place(glm::translate(placed(object), Vec3{0.0f, feet, 0.0f}));
    buildFigure(figureLook(object.id, driver), height, pose, track.phase, out);
}

void ModelPainter::forgetUnseen() {
    std::erase_if(buses_, [this](const auto& e) { return e.second.frame != frame_; });
    std::erase_if(figures_, [this](const auto& e) { return e.second.frame != frame_; });
}

void ModelPainter::draw(RenderStats& stats) {
    if (!uploaded_) {
        forgetUnseen();
        uploaded_ = true;
        if (vertices_.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(SceneryVertex)),
                     vertices_.data(), GL_STREAM_DRAW);
    }
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    // In world space already: the model matrix attribute reads as the identity.
    for (int column = 0; column < 4; ++column) {
        glm::vec4 c(0.0f);
        c[column] = 1.0f;
        glVertexAttrib4f(GLuint(2 + column), c.x, c.y, c.z, c.w);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++stats.drawCalls;
    stats.triangles += (long long)(vertices_.size() / 3);
    stats.modelTriangles += (long long)(vertices_.size() / 3);
}

}  // namespace busline::frontend
