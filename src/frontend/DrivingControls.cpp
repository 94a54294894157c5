#include "frontend/DrivingControls.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace busline::frontend {

namespace {

constexpr float kTiltNeutral = 0.1f;  // of the half width either side of the middle
constexpr const char* kNitro = "/Nos_btn";

constexpr ImU32 kPad = IM_COL32(20, 26, 40, 190);
constexpr ImU32 kPadHeld = IM_COL32(255, 190, 40, 230);
constexpr ImU32 kEdge = IM_COL32(255, 255, 255, 110);
constexpr ImU32 kInk = IM_COL32(255, 255, 255, 255);

ImVec2 at(float x, float y) {
    return {x, y};
}

// An invisible hold area over a rect; true while the mouse holds it.
bool holdArea(const char* id, const PixelRect& r) {
    ImGui::SetCursorScreenPos(at(r.x, r.y));
    ImGui::InvisibleButton(id, at(std::max(r.width, 1.0f), std::max(r.height, 1.0f)));
    return ImGui::IsItemActive();
}

void pad(ImDrawList& draw, ImFont* font, const PixelRect& r, const char* text, bool held) {
    const float rounding = std::min(r.width, r.height) * 0.2f;
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), held ? kPadHeld : kPad,
                       rounding);
    draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kEdge, rounding, 0, 2.0f);
    const float size = r.height * 0.22f;
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    draw.AddText(font, size,
                 at(r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f), kInk,
                 text);
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

float tiltSteer(float mouseX, float windowWidth) {
    if (windowWidth <= 0.0f) return 0.0f;
    const float v = std::clamp((mouseX / windowWidth - 0.5f) * 2.0f, -1.0f, 1.0f);
    if (std::abs(v) < kTiltNeutral) return 0.0f;
    return std::copysign((std::abs(v) - kTiltNeutral) / (1.0f - kTiltNeutral), v);
}

float wheelSteer(float startAngle, float angle) {
    float turned = angle - startAngle;
    // The shorter way round, so crossing the back of the wheel does not jump.
    while (turned > 3.14159265f) turned -= 6.28318531f;
    while (turned < -3.14159265f) turned += 6.28318531f;
    return std::clamp(turned / kWheelLock, -1.0f, 1.0f);
}

float stickSteer(float dx, float radius) {
    if (radius <= 0.0f) return 0.0f;
    return std::clamp(dx / radius, -1.0f, 1.0f);
}

DriveInput DrivingControls::paint(SteeringMode mode, const FrameView& view,
                                  const ScreenLayout& layout, ImFont* font) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    DriveInput in;
    in.steer = steering(mode, layout, draw, font);
    const PixelRect brake = layout.place(950, 510, 140, 140, 1, 1);
    const PixelRect gas = layout.place(1110, 480, 140, 170, 1, 1);
    const bool braking = holdArea("##brake", brake);
    const bool going = holdArea("##gas", gas);
    pad(draw, font, brake, "Brake", braking);
    pad(draw, font, gas, "Gas", going);
    in.brake = braking ? 1.0f : 0.0f;
    in.throttle = going ? 1.0f : 0.0f;
    for (const WidgetView& w : view.widgets)
        if (endsWith(w.path, kNitro)) {
            const PixelRect r = layout.place(w);
            in.boost = holdArea("##nitro", r);
            pad(draw, font, r, "Nitro", in.boost);
        }
    return in;
}

float DrivingControls::steering(SteeringMode mode, const ScreenLayout& layout, ImDrawList& draw,
                                ImFont* font) {
    switch (mode) {
        case SteeringMode::TouchButtons:
            return buttons(layout, draw, font);
        case SteeringMode::Tilt:
            return tilt(layout, draw);
        case SteeringMode::SteeringWheel:
            return wheel(layout, draw);
        case SteeringMode::Joystick:
            return stick(layout, draw);
    }
    return 0.0f;
}

float DrivingControls::buttons(const ScreenLayout& layout, ImDrawList& draw, ImFont* font) {
    const PixelRect left = layout.place(30, 510, 140, 140, 0, 1);
    const PixelRect right = layout.place(190, 510, 140, 140, 0, 1);
    const bool l = holdArea("##left", left), r = holdArea("##right", right);
    pad(draw, font, left, "<", l);
    pad(draw, font, right, ">", r);
    return (r ? 1.0f : 0.0f) - (l ? 1.0f : 0.0f);
}

float DrivingControls::tilt(const ScreenLayout& layout, ImDrawList& draw) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool inside = io.MousePos.x >= 0.0f && io.MousePos.x <= layout.width();
    const float steer = inside ? tiltSteer(io.MousePos.x, layout.width()) : 0.0f;
    const PixelRect bar = layout.place(30, 590, 300, 40, 0, 1);
    draw.AddRectFilled(at(bar.x, bar.y), at(bar.x + bar.width, bar.y + bar.height), kPad, 12.0f);
    const float mid = bar.x + bar.width * 0.5f;
    const float neutral = bar.width * 0.5f * kTiltNeutral;
    draw.AddRectFilled(at(mid - neutral, bar.y), at(mid + neutral, bar.y + bar.height),
                       IM_COL32(255, 255, 255, 40));
    const float knob = mid + steer * bar.width * 0.5f;
    draw.AddCircleFilled(at(knob, bar.y + bar.height * 0.5f), bar.height * 0.45f, kPadHeld);
    return steer;
}

float DrivingControls::wheel(const ScreenLayout& layout, ImDrawList& draw) {
    const PixelRect area = layout.place(40, 450, 240, 240, 0, 1);
    const float cx = area.x + area.width * 0.5f, cy = area.y + area.height * 0.5f;
    const float radius = area.width * 0.5f;
    const bool held = holdArea("##wheel", area);
    const ImVec2 m = ImGui::GetIO().MousePos;
    const float angle = std::atan2(m.x - cx, cy - m.y);
    if (held && !wheelHeld_) wheelStart_ = angle - wheelTurned_ * kWheelLock;
    wheelHeld_ = held;
    wheelTurned_ = held ? wheelSteer(wheelStart_, angle) : 0.0f;
    const float turn = wheelTurned_ * kWheelLock;
    draw.AddCircle(at(cx, cy), radius * 0.9f, held ? kPadHeld : kEdge, 40, radius * 0.14f);
    draw.AddCircleFilled(at(cx, cy), radius * 0.2f, kPad);
    for (float spoke : {0.0f, 2.0944f, 4.18879f}) {
        const float a = turn + spoke;
        draw.AddLine(at(cx, cy),
                     at(cx + std::sin(a) * radius * 0.85f, cy - std::cos(a) * radius * 0.85f),
                     kEdge, radius * 0.08f);
    }
    return wheelTurned_;
}

float DrivingControls::stick(const ScreenLayout& layout, ImDrawList& draw) {
    const PixelRect area = layout.place(50, 460, 220, 220, 0, 1);
    const float cx = area.x + area.width * 0.5f, cy = area.y + area.height * 0.5f;
    const float radius = area.width * 0.5f;
    const bool held = holdArea("##stick", area);
    const ImVec2 m = ImGui::GetIO().MousePos;
    const float dx = held ? std::clamp(m.x - cx, -radius, radius) : 0.0f;
    draw.AddCircleFilled(at(cx, cy), radius, kPad, 40);
    draw.AddCircle(at(cx, cy), radius, kEdge, 40, 2.0f);
    draw.AddCircleFilled(at(cx + dx, cy), radius * 0.4f, held ? kPadHeld : kEdge, 32);
    return stickSteer(dx, radius);
}

}  // namespace busline::frontend
