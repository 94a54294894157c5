/*
 * Draws the settings dialog with ImGui and edits the caller's WindowSettings in place, by keys and
 * by pointer alike. A frame first applies the keys, then lays out the rows from the settings as
 * they now stand, so a key's effect shows at once. Both ways of input share one highlight, which
 * jumps to Done when a way to play is picked. Buttons that take a press are noted with their
 * places as they are drawn.
 */
#include "frontend/SetupScreen.h"

#include <imgui.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace busline::frontend {

namespace {

constexpr float kWidth = 920.0f, kHeight = 640.0f;  // on the reference screen

struct Choice {
    PlayWith with;
    const char* label;
    const char* hint;
};
// The order must match the first three values of SetupScreen::Item: takeKeys indexes this table by
// the highlight, and paint turns an entry's index back into an Item.
constexpr Choice kChoices[] = {
    {PlayWith::Keyboard, "Keyboard",
     "Arrows or WASD drive, Space brakes, Shift for nitro, H horn, C camera, Esc pause, Enter "
     "presses the highlighted button, Tab moves it."},
    {PlayWith::Controller, "Game controller",
     "Left stick steers, right trigger drives, left trigger brakes, X nitro, B handbrake, A "
     "presses, Y camera, left shoulder horn, Start pause."},
    {PlayWith::Mouse, "On-screen",
     "Hold the pedals at the bottom right; steer with the control at the bottom left (the other "
     "way round left-handed): buttons, tilt (the phone's lean, or the mouse's place left or "
     "right), a wheel to drag round or a joystick."},
};

// Indexed by an Item's own value, so it must list the items in enum order. The step after Done (9)
// is (9 + 1) % 10 = 0, back to Keyboard.
constexpr SetupScreen::Item kOrder[] = {
    SetupScreen::Item::Keyboard,   SetupScreen::Item::Controller, SetupScreen::Item::OnScreen,
    SetupScreen::Item::Distance,   SetupScreen::Item::Height,     SetupScreen::Item::Ads,
    SetupScreen::Item::LeftHanded, SetupScreen::Item::Quality,    SetupScreen::Item::Calibrate,
    SetupScreen::Item::Done};
constexpr int kItems = int(std::size(kOrder));
constexpr ImU32 kHighlight = IM_COL32(255, 208, 64, 255);

// A slider as the keys move it, in the setting's own units. The bounds are repeated in paint's
// SliderInt calls; the two must agree, or keys and pointer would reach different ends.
struct SliderItem {
    SetupScreen::Item item;
    int WindowSettings::*value;
    int step, low, high;
};
constexpr SliderItem kSliders[] = {
    {SetupScreen::Item::Distance, &WindowSettings::cameraDistancePercent, 10, 60, 160},
    {SetupScreen::Item::Height, &WindowSettings::cameraLiftDecimetres, 5, -20, 40}};

}  // namespace

void SetupScreen::open() {
    open_ = true;
    fresh_ = true;
}

// Works in a fixed order: first highlight, Tab, slider step, Enter. Tab and Enter in one frame
// therefore press the item just moved to. An Enter that picks a way to play does not close the
// dialog; that takes another Enter on Done.
void SetupScreen::takeKeys(WindowSettings& settings, const ScreenKeys& keys,
                           std::optional<float> lean, bool& done) {
    const bool canClose = settings.playWith != PlayWith::Unchosen;
    if (fresh_) highlight_ = canClose ? Item::Done : Item::Keyboard;
    fresh_ = false;
    // With no way to play chosen, Tab on Calibrate (8) lands on Done (9) and goes round once more
    // to Keyboard (0).
    if (keys.next) {
        // Done cannot be pressed before an answer: the highlight passes it by.
        do highlight_ = kOrder[(int(highlight_) + 1) % kItems];
        while (highlight_ == Item::Done && !canClose);
    }
    // At a distance of 155, a step right gives 165, held to 160; a step left from there gives 150.
    for (const SliderItem& s : kSliders)
        if (highlight_ == s.item && keys.step != 0)
            settings.*s.value = std::clamp(settings.*s.value + keys.step * s.step, s.low, s.high);
    if (!keys.confirm) return;
    if (int(highlight_) <= int(Item::OnScreen)) {
        settings.playWith = kChoices[int(highlight_)].with;
        highlight_ = Item::Done;
    } else if (highlight_ == Item::Ads) {
        settings.ads = !settings.ads;
    } else if (highlight_ == Item::LeftHanded) {
        settings.leftHanded = !settings.leftHanded;
    } else if (highlight_ == Item::Quality) {
        settings.highQuality = !settings.highQuality;
        settings.qualityChosen = true;
    } else if (highlight_ == Item::Calibrate && lean) {
        settings.tiltZeroDegrees = *lean;
    } else if (highlight_ == Item::Done && canClose) {
        done = true;
    }
}

// Reads the rectangle of the item ImGui laid out last, so it must follow its item before another
// is added. keepPlace adds no item and may stand between them.
void SetupScreen::markIfHighlighted(Item item) const {
    if (item != highlight_) return;
    const ImVec2 pad(4, 4);
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(lo.x - pad.x, lo.y - pad.y),
                                        ImVec2(hi.x + pad.x, hi.y + pad.y), kHighlight, 10.0f, 0,
                                        3.0f);
}

// The last item's place, as a button a press reaches.
void SetupScreen::keepPlace(const char* caption) {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    buttons_.push_back({std::string("##setup/") + caption, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}});
}

// The check boxes in a row, then Calibrate with what it last took.
void SetupScreen::paintToggles(WindowSettings& settings, std::optional<float> lean, float width,
                               float rowHeight) {
    struct Toggle {
        Item item;
        const char* label;
        bool WindowSettings::*value;
    };
    static constexpr Toggle kToggles[] = {
        {Item::Ads, "Ad placeholders", &WindowSettings::ads},
        {Item::LeftHanded, "Left-handed", &WindowSettings::leftHanded},
        {Item::Quality, "High quality", &WindowSettings::highQuality}};
    for (const Toggle& t : kToggles) {
        if (ImGui::Checkbox(t.label, &(settings.*t.value)) && t.item == Item::Quality)
            settings.qualityChosen = true;
        markIfHighlighted(t.item);
        if (&t != &kToggles[std::size(kToggles) - 1]) ImGui::SameLine(0.0f, width * 0.05f);
    }
    ImGui::BeginDisabled(!lean);
    if (ImGui::Button("Calibrate tilt", ImVec2(width * 0.34f, rowHeight)) && lean)
        settings.tiltZeroDegrees = *lean;
    ImGui::EndDisabled();
    // Listed just while a reading makes it pressable; the ring below is drawn either way, since
    // Tab stops here even without a sensor.
    if (lean) keepPlace("Calibrate tilt");
    markIfHighlighted(Item::Calibrate);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    if (lean)
        ImGui::Text("straight ahead at %+.0f deg", double(settings.tiltZeroDegrees));
    else
        ImGui::TextUnformatted("no tilt sensor");
}

bool SetupScreen::paint(WindowSettings& settings, const ScreenLayout& layout, ImFont* font,
                        const ScreenKeys& keys, std::optional<float> lean) {
    // Emptied before the closed check, so a closed dialog reports no buttons.
    buttons_.clear();
    if (!open_) return false;
    bool done = false;
    takeKeys(settings, keys, lean, done);
    const float s = layout.scale();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(layout.width(), layout.height()));
    ImGui::Begin("##setup-shade", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(layout.width(), layout.height()),
                                              IM_COL32(0, 0, 0, 150));
    const PixelRect r =
        layout.place((1280 - kWidth) / 2, (720 - kHeight) / 2, kWidth, kHeight, 0.5f, 0.5f);
    // Text at 0.55 of the atlas's size; every row a touch target tall.
    const float textHeight = 0.55f * 48.0f * s;
    // The frame padding below fills the gap between text and row: at scale 1 with a row of 56, the
    // text is 26.4 tall and the padding (56 - 26.4) / 2 = 14.8.
    const float row = std::max(layout.leastTouch(), 56.0f * s);
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(14, 20, 34, 245));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 16.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 10.0f * s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(28 * s, 20 * s));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12 * s, 10 * s));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(10 * s, std::max(0.0f, (row - textHeight) * 0.5f)));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, row * 0.5f);
    ImGui::BeginChild("##setup", ImVec2(r.width, r.height), true);
    ImGui::SetWindowFontScale(0.55f * s);
    ImGui::TextUnformatted("How do you play?");
    // Takes off the padding of 28 at both sides. At scale 1 and a width of 920 this leaves 864;
    // less two gaps of 12, the three buttons get 840 / 3 = 280 each.
    const float inner = r.width - 56 * s;
    const float third = (inner - 24 * s) / 3.0f;
    for (const Choice& c : kChoices) {
        // Read once before the button: a click changes playWith, and the colour's push and pop
        // must still agree.
        const bool chosen = settings.playWith == c.with;
        const Item item = Item(&c - kChoices);
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(230, 150, 20, 255));
        if (ImGui::Button(c.label, ImVec2(third, std::max(row, 70 * s)))) {
            settings.playWith = c.with;
            highlight_ = Item::Done;
        }
        if (chosen) ImGui::PopStyleColor();
        keepPlace(c.label);
        markIfHighlighted(item);
        if (&c != &kChoices[2]) ImGui::SameLine();
    }
    for (const Choice& c : kChoices)
        if (settings.playWith == c.with) {
            ImGui::SetWindowFontScale(0.42f * s);
            ImGui::TextWrapped("%s", c.hint);
            ImGui::SetWindowFontScale(0.55f * s);
        }
    ImGui::TextUnformatted("Chase view");
    const float half = (inner - 12 * s) * 0.5f;
    // ImGui draws the label to the right of the slider, so the slider takes 0.62 of its half and
    // leaves the rest for the text.
    ImGui::SetNextItemWidth(half * 0.62f);
    ImGui::SliderInt("distance %", &settings.cameraDistancePercent, 60, 160);
    markIfHighlighted(Item::Distance);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(half * 0.62f);
    ImGui::SliderInt("height (dm)", &settings.cameraLiftDecimetres, -20, 40);
    markIfHighlighted(Item::Height);
    paintToggles(settings, lean, inner, row);
    // Worked out afresh after the buttons above: a first choice clicked this frame makes Done
    // usable at once.
    const bool canClose = settings.playWith != PlayWith::Unchosen;
    // Done stays in the dialog's bottom right corner whatever the hint above it says.
    ImGui::SetCursorPos(ImVec2(r.width - 248 * s, r.height - 20 * s - row));
    ImGui::BeginDisabled(!canClose);
    if (ImGui::Button("Done", ImVec2(220 * s, row))) done = true;
    ImGui::EndDisabled();
    if (canClose) {
        keepPlace("Done");
        markIfHighlighted(Item::Done);
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(6);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::End();
    // Closed here rather than at the key or click, so the frame is drawn whole and ImGui's window
    // and style stacks are unwound first.
    if (done) open_ = false;
    return done;
}

}  // namespace busline::frontend
