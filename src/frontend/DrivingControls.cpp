/*
 * Turns held pointers, the device's lean and the mouse into one DriveInput, and draws the controls
 * that do it. Each read() lays the controls out again, decides which pointer holds which control
 * and derives steering and pedals from that. Holds and seen pointers last from one read to the
 * next, so a finger keeps its control when it slides off it. draw() shows the areas, holds and
 * steering left by the last read(), and hide() drops them.
 */
#include "frontend/DrivingControls.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/UiRect.h"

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

// The right and bottom edges lie outside, so a point on the border of two touching rectangles
// belongs to one of them.
bool inside(const PixelRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

float centreX(const PixelRect& r) {
    return r.x + r.width * 0.5f;
}
float centreY(const PixelRect& r) {
    return r.y + r.height * 0.5f;
}

void pad(ImDrawList& draw, ImFont* font, const PixelRect& r, const char* text, bool held) {
    const float rounding = std::min(r.width, r.height) * 0.2f;
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), held ? kPadHeld : kPad,
                       rounding);
    draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kEdge, rounding, 0, 2.0f);
    // The smaller limit wins, so the text suits both directions: a pad of 140 by 140 gets min(56,
    // 33.6) = 33.6, and one of 140 by 170 the same.
    const float size = std::min(r.height * 0.4f, r.width * 0.24f);
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    draw.AddText(font, size,
                 at(r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f), kInk,
                 text);
}

// The length is checked first, because the subtraction of unsigned sizes would wrap round for a
// string shorter than the tail.
bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The label of each control drawn as a pad; the wheel and the stick draw themselves.
const char* padLabel(Control c) {
    switch (c) {
        case Control::Left:
            return "<";
        case Control::Right:
            return ">";
        case Control::Brake:
            return "Brake";
        case Control::Gas:
            return "Gas";
        case Control::Nitro:
            return "Nitro";
        case Control::Wheel:
        case Control::Stick:
            break;
    }
    return nullptr;
}

// Cuts out the neutral zone and stretches the rest back to the full range, so steering starts from
// 0 at the zone's edge without a jump: 0.55 becomes 0.45 / 0.9 = 0.5, and 1 stays 1.
float neutralZoned(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    if (std::abs(v) < kTiltNeutral) return 0.0f;
    return std::copysign((std::abs(v) - kTiltNeutral) / (1.0f - kTiltNeutral), v);
}

}  // namespace

// The middle of the window is straight ahead and its edges are full lock. At three quarters of the
// width the raw value is 0.5, which leaves 0.44 after the neutral zone. A window without width
// steers straight.
float tiltSteer(float mouseX, float windowWidth) {
    if (windowWidth <= 0.0f) return 0.0f;
    return neutralZoned((mouseX / windowWidth - 0.5f) * 2.0f);
}

// Both angles are in radians. From 3.0 to -3.0 the plain difference is -6.0, which becomes a turn
// of 0.28 the other way. Turns of kWheelLock or more give full steering.
float wheelSteer(float startAngle, float angle) {
    float turned = angle - startAngle;
    // The shorter way round, so crossing the back of the wheel does not jump.
    while (turned > 3.14159265f) turned -= 6.28318531f;
    while (turned < -3.14159265f) turned += 6.28318531f;
    return std::clamp(turned / kWheelLock, -1.0f, 1.0f);
}

// A radius of zero gives no steering instead of a division by zero.
float stickSteer(float dx, float radius) {
    if (radius <= 0.0f) return 0.0f;
    return std::clamp(dx / radius, -1.0f, 1.0f);
}

// True for widgets under the driving canvas and for the nitro button, which place() finds by the
// same ending.
bool drawnAsAControl(const std::string& path) {
    return path.find("/Drive_Canvs/") != std::string::npos || endsWith(path, kNitro);
}

namespace {

// A place on the reference screen, as a right-handed player has it.
struct Spot {
    // The anchors name the screen edge a spot belongs to: 0 is left and 1 right, and an anchorY of
    // 1 is the bottom.
    float x, y, width, height, anchorX, anchorY;
};
struct ControlSpot {
    Control control;
    Spot spot;
};

// The steering controls of each mode at the bottom left, then the pedals at
// the bottom right.
std::vector<ControlSpot> spotsOf(SteeringMode mode) {
    // The order matters: areaAt() lets the later of two overlapping controls win, and draw()
    // paints it on top.
    std::vector<ControlSpot> spots;
    switch (mode) {
        case SteeringMode::TouchButtons:
            spots.push_back({Control::Left, {30, 510, 140, 140, 0, 1}});
            spots.push_back({Control::Right, {190, 510, 140, 140, 0, 1}});
            break;
        case SteeringMode::Tilt:
            break;
        // The wheel and the stick stand right of the scene's column of
        // buttons at the left (Horn to Hello), clear of the lowest.
        case SteeringMode::SteeringWheel:
            spots.push_back({Control::Wheel, {150, 450, 240, 240, 0, 1}});
            break;
        case SteeringMode::Joystick:
            spots.push_back({Control::Stick, {160, 460, 220, 220, 0, 1}});
            break;
    }
    spots.push_back({Control::Brake, {950, 510, 140, 140, 1, 1}});
    spots.push_back({Control::Gas, {1110, 480, 140, 170, 1, 1}});
    return spots;
}

// The tilt mode's lean gauge, where the steering control would stand.
constexpr Spot kTiltBar{30, 590, 300, 40, 0, 1};

// Swaps left and right. A spot that starts 30 from the left edge ends 30 from the right one, and
// its anchor changes sides with it, so it stays by its corner on other screen shapes.
Spot mirrored(Spot s) {
    s.x = kReferenceWidth - s.x - s.width;
    s.anchorX = 1.0f - s.anchorX;
    return s;
}

}  // namespace

void DrivingControls::place(SteeringMode mode, const FrameView& view, const ScreenLayout& layout) {
    mode_ = mode;
    std::vector<ControlSpot> spots = spotsOf(mode);
    // Nitro's place comes from the frame's own widget, so the control exists only in frames that
    // have one.
    for (const WidgetView& w : view.widgets)
        if (endsWith(w.path, kNitro))
            spots.push_back({Control::Nitro, {w.x, w.y, w.width, w.height, w.anchorX, w.anchorY}});
    // A control too small for a finger grows about its corner of the
    // screen, so it moves away from the corner's other controls as it grows.
    auto placed = [&](Spot s, float grow) {
        if (leftHanded_) s = mirrored(s);
        return layout.place(s.x, s.y, s.width, s.height, s.anchorX, s.anchorY, grow);
    };
    areas_.clear();
    for (const ControlSpot& c : spots)
        areas_.push_back(
            {c.control, placed(c.spot, layout.touchGrowth(std::min(c.spot.width, c.spot.height)))});
    // The bar only shows the lean and is never pressed, so it does not grow for a finger.
    tiltBar_ = placed(kTiltBar, 1.0f);
    // Needs the final rectangles, mirrored and grown, so it comes last.
    keepOffEdges(layout);
}

// The controls near each side move inward together, so their gaps stay,
// until none lies in the strip where a swipe means Back.
void DrivingControls::keepOffEdges(const ScreenLayout& layout) {
    std::vector<PixelRect*> rects{&tiltBar_};
    for (Area& a : areas_) rects.push_back(&a.rect);
    auto onLeft = [&](const PixelRect* r) { return centreX(*r) < layout.width() * 0.5f; };
    // These starting values make a side without controls ask for no move.
    float leftmost = layout.width(), rightmost = 0.0f;
    for (const PixelRect* r : rects) {
        if (onLeft(r))
            leftmost = std::min(leftmost, r->x);
        else
            rightmost = std::max(rightmost, r->right());
    }
    // With the limit at 48 and the leftmost control at 30, everything on the left half moves right
    // by 18. A side already clear of its strip stays where it is.
    const float toRight = std::max(0.0f, layout.controlsLeft() - leftmost);
    const float toLeft = std::max(0.0f, rightmost - layout.controlsRight());
    for (PixelRect* r : rects) r->x += onLeft(r) ? toRight : -toLeft;
}

const DrivingControls::Area* DrivingControls::areaAt(float x, float y) const {
    // The last placed lies on top, as it is drawn.
    for (auto a = areas_.rbegin(); a != areas_.rend(); ++a)
        if (inside(a->rect, x, y)) return &*a;
    return nullptr;
}

const DrivingControls::Area* DrivingControls::areaOf(Control control) const {
    for (const Area& a : areas_)
        if (a.control == control) return &a;
    return nullptr;
}

bool DrivingControls::overPedal(float x, float y) const {
    const Area* a = areaAt(x, y);
    return a && (a->control == Control::Gas || a->control == Control::Brake ||
                 a->control == Control::Nitro);
}

// Brings the holds up to date with the pointers now down. A pointer takes a control only at the
// read where it first appears, so one that lands elsewhere and slides onto a pedal does not press
// it. Pointers no longer listed drop out of both records, which releases their controls.
void DrivingControls::take(const std::vector<HeldPointer>& held) {
    std::map<int, Control> holds;
    std::vector<int> seen;
    auto heldBySomeone = [&](Control c) {
        for (const auto& [id, control] : holds)
            if (control == c) return true;
        return false;
    };
    // Old holds are carried over before new pointers are looked at, so a newcomer listed earlier
    // cannot take the wheel from the finger on it. A hold ends if its control is gone, as after a
    // change of mode.
    for (const HeldPointer& p : held) {
        seen.push_back(p.id);
        if (auto kept = holds_.find(p.id); kept != holds_.end() && areaOf(kept->second))
            holds[p.id] = kept->second;
    }
    // Then the pointers that came down since the last read, in the order they did.
    for (const HeldPointer& p : held) {
        // Both records still describe the previous read here. A pointer known from then has had
        // its chance and must lift before it can take a control.
        if (holds_.count(p.id) || std::find(seen_.begin(), seen_.end(), p.id) != seen_.end())
            continue;
        const Area* a = areaAt(p.x, p.y);
        if (!a) continue;
        // The wheel and the stick follow one finger: the one that took them.
        const bool oneFinger = a->control == Control::Wheel || a->control == Control::Stick;
        // The refused finger is recorded as seen all the same, so it does not inherit the wheel
        // when the first one lifts.
        if (oneFinger && heldBySomeone(a->control)) continue;
        holds[p.id] = a->control;
    }
    holds_ = std::move(holds);
    seen_ = std::move(seen);
}

bool DrivingControls::holding(Control control) const {
    for (const auto& [id, c] : holds_)
        if (c == control) return true;
    return false;
}

DriveInput DrivingControls::read(SteeringMode mode, const FrameView& view,
                                 const ScreenLayout& layout, const std::vector<HeldPointer>& held,
                                 std::optional<float> lean, float mouseX, float mouseY) {
    // The order is fixed: take() looks pointers up in the areas that place() makes, and the
    // steering below reads the holds that take() leaves.
    place(mode, view, layout);
    take(held);
    auto holder = [&](Control c) -> const HeldPointer* {
        for (const HeldPointer& p : held)
            if (auto h = holds_.find(p.id); h != holds_.end() && h->second == c) return &p;
        return nullptr;
    };
    switch (mode) {
        case SteeringMode::TouchButtons:
            steer_ =
                (holding(Control::Right) ? 1.0f : 0.0f) - (holding(Control::Left) ? 1.0f : 0.0f);
            break;
        case SteeringMode::Tilt: {
            // While the mouse is over a pedal it does not steer, or reaching for Gas would also
            // pull the bus to that side. A lean reading, when there is one, takes precedence over
            // the mouse.
            const bool mouseInside =
                mouseX >= 0.0f && mouseX <= layout.width() && !overPedal(mouseX, mouseY);
            steer_ = lean          ? leanSteer(*lean)
                     : mouseInside ? tiltSteer(mouseX, layout.width())
                                   : 0.0f;
            break;
        }
        case SteeringMode::SteeringWheel:
            steer_ = wheel(holder(Control::Wheel));
            break;
        case SteeringMode::Joystick:
            steer_ = stick(holder(Control::Stick));
            break;
    }
    // The pedals are all or nothing, and several can be held at once by different fingers.
    DriveInput in;
    in.steer = steer_;
    in.brake = holding(Control::Brake) ? 1.0f : 0.0f;
    in.throttle = holding(Control::Gas) ? 1.0f : 0.0f;
    in.boost = holding(Control::Nitro);
    return in;
}

// Releases everything and centres the steering. Pointers still down are recorded as seen, so a
// finger resting on the screen does not press a pedal when the controls come back.
void DrivingControls::hide(const std::vector<HeldPointer>& held) {
    areas_.clear();
    holds_.clear();
    seen_.clear();
    for (const HeldPointer& p : held) seen_.push_back(p.id);
    steer_ = stickDx_ = wheelTurned_ = 0.0f;
    wheelHeld_ = false;
}

std::vector<int> DrivingControls::taken() const {
    std::vector<int> ids;
    for (const auto& [id, c] : holds_) ids.push_back(id);
    return ids;
}

const char* controlName(Control control) {
    static constexpr const char* kNames[] = {"Left", "Right", "Brake", "Gas",
                                             "Nitro", "Wheel", "Stick"};
    // The control's value is the index, so the names must keep the enum's order and a new control
    // needs its name here.
    return kNames[int(control)];
}

std::vector<PixelRect> DrivingControls::areas() const {
    std::vector<PixelRect> rects;
    for (const Area& a : areas_) rects.push_back(a.rect);
    return rects;
}

// Needs the wheel's area, so place() must have run in SteeringWheel mode. A null pointer means
// nobody holds the wheel, and it returns to the middle at once.
float DrivingControls::wheel(const HeldPointer* p) {
    const PixelRect& area = areaOf(Control::Wheel)->rect;
    const bool held = p != nullptr;
    // Zero points straight up and the angle grows clockwise: x comes first in atan2, and y is
    // reversed because it grows downwards on the screen.
    const float angle = held ? std::atan2(p->x - centreX(area), centreY(area) - p->y) : 0.0f;
    // At the grab the finger's angle stands for the present turn, so the wheel follows the
    // movement from there instead of jumping to the finger.
    if (held && !wheelHeld_) wheelStart_ = angle - wheelTurned_ * kWheelLock;
    wheelHeld_ = held;
    wheelTurned_ = held ? wheelSteer(wheelStart_, angle) : 0.0f;
    return wheelTurned_;
}

float DrivingControls::stick(const HeldPointer* p) {
    const PixelRect& area = areaOf(Control::Stick)->rect;
    const float radius = area.width * 0.5f;
    // Only sideways movement counts. The clamped offset is kept because drawStick() draws the knob
    // at it, so the knob's centre stays within the ring.
    stickDx_ = p ? std::clamp(p->x - centreX(area), -radius, radius) : 0.0f;
    return stickSteer(stickDx_, radius);
}

// Must be called inside an ImGui window. The wheel and the stick also need a read() since the last
// hide(), which empties the areas they are drawn from.
void DrivingControls::draw(ImFont* font) const {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    if (mode_ == SteeringMode::Tilt) drawTilt();
    if (mode_ == SteeringMode::SteeringWheel) drawWheel();
    if (mode_ == SteeringMode::Joystick) drawStick();
    for (const Area& a : areas_)
        if (const char* label = padLabel(a.control))
            pad(draw, font, a.rect, label, holding(a.control));
}

void DrivingControls::drawTilt() const {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const PixelRect& bar = tiltBar_;
    draw.AddRectFilled(at(bar.x, bar.y), at(bar.x + bar.width, bar.y + bar.height), kPad, 12.0f);
    const float mid = centreX(bar);
    const float neutral = bar.width * 0.5f * kTiltNeutral;
    draw.AddRectFilled(at(mid - neutral, bar.y), at(mid + neutral, bar.y + bar.height),
                       IM_COL32(255, 255, 255, 40));
    // Shows the steering after the neutral zone is cut out, so the knob rests in the middle until
    // the lean leaves the zone.
    const float knob = mid + steer_ * bar.width * 0.5f;
    draw.AddCircleFilled(at(knob, centreY(bar)), bar.height * 0.45f, kPadHeld);
}

void DrivingControls::drawWheel() const {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const PixelRect& area = areaOf(Control::Wheel)->rect;
    const float cx = centreX(area), cy = centreY(area);
    const float radius = area.width * 0.5f;
    const float turn = wheelTurned_ * kWheelLock;
    draw.AddCircle(at(cx, cy), radius * 0.9f, wheelHeld_ ? kPadHeld : kEdge, 40, radius * 0.14f);
    draw.AddCircleFilled(at(cx, cy), radius * 0.2f, kPad);
    // Three spokes, 120 degrees apart. Sine for x and minus cosine for y follow the angle used in
    // wheel(), so the spokes turn with the finger.
    for (float spoke : {0.0f, 2.0944f, 4.18879f}) {
        const float a = turn + spoke;
        draw.AddLine(at(cx, cy),
                     at(cx + std::sin(a) * radius * 0.85f, cy - std::cos(a) * radius * 0.85f),
                     kEdge, radius * 0.08f);
    }
}

void DrivingControls::drawStick() const {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const PixelRect& area = areaOf(Control::Stick)->rect;
    const float cx = centreX(area), cy = centreY(area);
    const float radius = area.width * 0.5f;
    draw.AddCircleFilled(at(cx, cy), radius, kPad, 40);
    draw.AddCircle(at(cx, cy), radius, kEdge, 40, 2.0f);
    draw.AddCircleFilled(at(cx + stickDx_, cy), radius * 0.4f,
                         holding(Control::Stick) ? kPadHeld : kEdge, 32);
}

}  // namespace busline::frontend
