/*
 * Draws the screen over the game with ImGui and gathers the presses made on it. arrange comes
 * first and lists the widgets back to front in placed_; paint then sizes the touch targets, offers
 * them the pointer, settles the highlight and the keys, and only then draws, so that the picture
 * shows this frame's state. placed_ points into the view's widgets, so the same view must stay
 * alive and unchanged from arrange to the end of paint. highlight_ and liveButtons_ carry over
 * between frames, which is how a button that has just come up is told from one that was there
 * before.
 */
#include "frontend/ScreenPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "frontend/BannerPlaces.h"
#include "frontend/DrivingControls.h"

namespace busline::frontend {

namespace {

constexpr float kFontPixels = 48.0f;  // the atlas size; text is scaled from it
// Compared with the end of a widget's path, so the map may sit under any parent.
constexpr const char* kMinimap = "Map_GamePlay";
constexpr float kMinimapMetres = 160.0f;  // across the minimap

constexpr ImU32 kPanel = IM_COL32(14, 20, 34, 205);
constexpr ImU32 kPanelEdge = IM_COL32(255, 255, 255, 50);
constexpr ImU32 kButton = IM_COL32(28, 108, 220, 240);
constexpr ImU32 kButtonHover = IM_COL32(58, 140, 248, 250);
constexpr ImU32 kButtonDown = IM_COL32(10, 44, 104, 252);
constexpr ImU32 kButtonEdge = IM_COL32(255, 255, 255, 70);
constexpr ImU32 kLocked = IM_COL32(86, 90, 100, 225);
constexpr ImU32 kHighlight = IM_COL32(255, 208, 64, 255);
constexpr ImU32 kText = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kShadow = IM_COL32(0, 0, 0, 170);
constexpr ImU32 kTrack = IM_COL32(16, 18, 24, 210);
constexpr ImU32 kFill = IM_COL32(70, 200, 92, 255);
constexpr ImU32 kAdFill = IM_COL32(236, 236, 226, 255);
constexpr ImU32 kAdEdge = IM_COL32(200, 40, 40, 255);
constexpr ImU32 kAdText = IM_COL32(70, 70, 70, 255);

ImVec2 at(float x, float y) {
    return {x, y};
}

// True for what lies below the parent at any depth, not for the parent itself. The slash is tested
// so that "/Shop" holds "/Shop/Buy" but not "/Shopping".
bool isInside(const std::string& path, const std::string& parent) {
    return path.size() > parent.size() && path.compare(0, parent.size(), parent) == 0 &&
           path[parent.size()] == '/';
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Widgets this accepts are placed but get no grown target, no press, no highlight and no drawing
// here; banners still keep off those that are buttons.
bool standsForAControl(const std::string& path) {
    return drawnAsAControl(path);
}

// The comparisons are strict, so rects that merely share an edge do not overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Two touch targets grown into each other share the gap between their
// buttons at its middle, along the axis where the buttons stand furthest
// apart; buttons that overlap themselves keep their targets.
void shareGap(PixelRect& a, const PixelRect& buttonA, PixelRect& b, const PixelRect& buttonB) {
    // Buttons at 0 to 40 and 60 to 100 on one row, with targets grown to -20 to 60 and 40 to 120,
    // meet at 50: the targets become -20 to 50 and 50 to 120.
    if (!overlap(a, b) || overlap(buttonA, buttonB)) return;
    // A gap is negative on an axis where the buttons overlap. As overlapping buttons have already
    // returned, at least one of the two gaps is zero or more.
    const float gapX = std::max(buttonB.x - buttonA.right(), buttonA.x - buttonB.right());
    const float gapY = std::max(buttonB.y - buttonA.bottom(), buttonA.y - buttonB.bottom());
    // Only the two facing edges move, and only backwards: min and max leave alone an edge that
    // already stops short of the middle. The outer edges stay, so the high target's end is saved
    // before its start changes.
    auto split = [](float& lowStart, float& lowLength, float& highStart, float& highLength,
                    float middle) {
        lowLength = std::min(lowStart + lowLength, middle) - lowStart;
        const float end = highStart + highLength;
        highStart = std::max(highStart, middle);
        highLength = end - highStart;
    };
    if (gapX >= gapY) {
        const bool aFirst = buttonA.x < buttonB.x;
        PixelRect& low = aFirst ? a : b;
        PixelRect& high = aFirst ? b : a;
        const float middle =
            aFirst ? (buttonA.right() + buttonB.x) * 0.5f : (buttonB.right() + buttonA.x) * 0.5f;
        split(low.x, low.width, high.x, high.width, middle);
    } else {
        const bool aFirst = buttonA.y < buttonB.y;
        PixelRect& low = aFirst ? a : b;
        PixelRect& high = aFirst ? b : a;
        const float middle =
            aFirst ? (buttonA.bottom() + buttonB.y) * 0.5f : (buttonB.bottom() + buttonA.y) * 0.5f;
        split(low.y, low.height, high.y, high.height, middle);
    }
}

ImU32 rgba(const Color& c) {
    // Clamped first, because a channel outside 0 to 255 would spill into its neighbours in the
    // packed colour. The added half rounds to nearest: 0.5 becomes 128.
    auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Text centred in a rect (wrapped to its width), with a soft shadow when
// `shadowed`.
void centredText(ImDrawList& draw, ImFont* font, float size, const PixelRect& r,
                 const std::string& text, bool shadowed, ImU32 colour = kText, bool top = false) {
    if (text.empty()) return;
    // Wrapping at 92 percent leaves at least 4 percent of the width free on either side. The same
    // wrap must go to the measuring and to both drawing calls, or the text would break into other
    // lines than those it was centred by.
    const float wrap = r.width * 0.92f;
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, wrap, text.c_str());
    const float x = r.x + (r.width - extent.x) * 0.5f;
    // With `top` the text starts half a line below the rect's upper edge and its height plays no
    // part, so a long text runs on downwards.
    const float y = top ? r.y + size * 0.5f : r.y + (r.height - extent.y) * 0.5f;
    const float shadow = std::max(1.0f, size * 0.05f);
    if (shadowed)
        draw.AddText(font, size, at(x + shadow, y + shadow), kShadow, text.c_str(), nullptr, wrap);
    draw.AddText(font, size, at(x, y), colour, text.c_str(), nullptr, wrap);
}

// The body overlaps the lower part of the ring in the same colour, so only the shackle stands out
// above it.
void padlock(ImDrawList& draw, float cx, float cy, float size) {
    const float w = size, h = size * 0.8f;
    draw.AddCircle(at(cx, cy - h * 0.45f), w * 0.3f, kText, 16, size * 0.12f);
    draw.AddRectFilled(at(cx - w * 0.5f, cy - h * 0.35f), at(cx + w * 0.5f, cy + h * 0.5f), kText,
                       size * 0.1f);
}

}  // namespace

// ImGui's context must exist by now, as the font goes into its atlas. A font that cannot be read
// is not fatal: `problem` gets a message and ImGui's default font takes its place. On success
// `problem` is left as it was.
ScreenPainter::ScreenPainter(const std::string& fontFile, std::string& problem) {
    ImGuiIO& io = ImGui::GetIO();
    font_ = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontPixels);
    if (!font_) {
        problem = "the font " + fontFile + " could not be read; using ImGui's own";
        font_ = io.Fonts->AddFontDefault();
    }
}

// A panel counts as a dialog only when another widget lies inside it; a bare panel is placed like
// the rest. Widgets outside the dialogs go first, then each dialog with its contents in the view's
// order, and this order later decides both what is drawn on top and what gets the pointer first.
// With a dialog up, only the last one's widgets are live. Mirroring applies to widgets outside the
// dialogs alone.
void ScreenPainter::arrange(const FrameView& view, const AdService& ads, const ScreenLayout& layout,
                            bool mirrored) {
    placed_.clear();
    std::vector<const WidgetView*> dialogs;
    for (const WidgetView& w : view.widgets) {
        if (w.kind != WidgetKind::Panel) continue;
        for (const WidgetView& other : view.widgets)
            if (isInside(other.path, w.path)) {
                dialogs.push_back(&w);
                break;
            }
    }
    // Gives the first dialog that is or holds the widget, or null. One answer for each widget
    // means that the two loops below place it exactly once.
    auto dialogOf = [&](const WidgetView& w) -> const WidgetView* {
        for (const WidgetView* d : dialogs)
            if (d == &w || isInside(w.path, d->path)) return d;
        return nullptr;
    };
    const WidgetView* top = dialogs.empty() ? nullptr : dialogs.back();
    // dialogShown_ speaks of dialogs alone and hides the speed; covered_ is also set while a
    // full-screen ad is open.
    dialogShown_ = top != nullptr;
    covered_ = dialogShown_ || ads.interstitialShowing();
    for (const WidgetView& w : view.widgets) {
        if (dialogOf(w)) continue;
        const PixelRect r = layout.place(w);
        placed_.push_back({&w, mirrored ? layout.mirrored(r) : r, top == nullptr, {}, {}});
    }
    for (const WidgetView* d : dialogs)
        for (const WidgetView& w : view.widgets)
            if (dialogOf(w) == d) placed_.push_back({&w, layout.place(w), d == top, {}, {}});
}

// Each live button's touch target: grown to a finger's width, sharing the
// gap with any neighbour it would grow into.
void ScreenPainter::placeTargets(const ScreenLayout& layout) {
    // `target` points into placed_ or own_, so neither vector may grow or shrink until the last
    // loop here has read it.
    struct Target {
        PixelRect* target;
        PixelRect button;
        std::string id;
    };
    std::vector<Target> targets;
    for (Placed& p : placed_) {
        // Whatever is not grown keeps its drawn rect as its target.
        p.target = p.rect;
        if (p.widget->kind != WidgetKind::Button || standsForAControl(p.widget->path) || !p.live)
            continue;
        p.target = layout.touchTarget(p.rect);
        targets.push_back({&p.target, p.rect, p.widget->path});
    }
    for (OwnPlaced& o : own_) {
        o.target = layout.touchTarget(o.button->rect);
        targets.push_back({&o.target, o.button->rect, o.button->id});
    }
    // The pairs are compared only once every target has grown, since a neighbour yet to grow would
    // show no overlap. The buttons' own rects are passed as well, because the middle of the gap is
    // measured between them and not between the targets.
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j)
            shareGap(*targets[i].target, targets[i].button, *targets[j].target, targets[j].button);
    // Filled last, so that it holds the targets as cut back and not as first grown.
    targets_.clear();
    for (const Target& t : targets) targets_.emplace_back(t.id, *t.target);
}

void ScreenPainter::paint(const FrameView& view, const AdService& ads, const ScreenLayout& layout,
                          const std::vector<PixelRect>& controls,
                          const std::vector<WindowButton>& own, const ScreenKeys& keys,
                          ScreenActions& out) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    gameTime_ = view.gameTime;
    const bool adOpen = ads.interstitialShowing();
    // With the ad open no widget is live and own_ stays empty, so followNewButtons stores an empty
    // list. When the ad closes, every live button therefore counts as new, and a main button among
    // them takes the highlight again.
    for (Placed& p : placed_)
        if (adOpen) p.live = false;
    own_.clear();
    // own_ points at the caller's buttons, which must outlive its use.
    if (!adOpen)
        for (const WindowButton& b : own) own_.push_back({&b, {}, b.rect});
    placeTargets(layout);
    // The pointer is offered to what lies on top first: the full-screen
    // ad's close button, then the buttons from the front one back.
    PressState close;
    if (adOpen) close = pressAt(interstitialClose(layout), "##close-ad");
    pressButtons(out);
    followNewButtons();
    // Must follow followNewButtons, which clears livePlaces_ and refills it; set earlier, the
    // close button's place would be lost.
    if (adOpen) livePlaces_ = {{kCloseAdButton, interstitialClose(layout)}};
    // Runs after followNewButtons, so a confirm in the very frame a main button appears already
    // presses it.
    if (!adOpen) handleKeys(keys, out);
    marked_ = keys.marked;
    drawn_.clear();
    for (const Placed& p : placed_) {
        if (standsForAControl(p.widget->path)) continue;
        drawWidget(draw, p, layout.scale());
        drawn_.push_back(p.widget->path);
        // Drawn straight after its own panel, so widgets later in the order lie over the map.
        if (endsWith(p.widget->path, kMinimap)) drawMinimap(draw, p.rect, view, layout.scale());
    }
    for (const OwnPlaced& o : own_)
        drawButtonFace(draw, o.button->rect, o.button->id, o.button->text, true, false, o.press,
                       layout.scale());
    if (view.hasBus && !dialogShown_) drawSpeed(draw, view, layout);
    drawBanners(draw, ads, layout, controls);
    if (!adOpen) return;
    drawInterstitial(draw, layout, close);
    // handleKeys was skipped while the ad is open, so a confirm acts on the ad alone and cannot
    // also press a button beneath it.
    if (close.clicked || keys.confirm) out.closeAd = true;
}

// Puts an invisible ImGui item over the rect and reads its state. A click is reported when the
// pointer is released over the item it went down on; held lasts while it is down. ImGui knows
// items by id, so each id must be unique among the items of the window. ImGui does not accept an
// item of zero size, hence the floor of 1 pixel.
ScreenPainter::PressState ScreenPainter::pressAt(const PixelRect& r, const std::string& id) {
    ImGui::SetCursorScreenPos(at(r.x, r.y));
    PressState state;
    state.clicked =
        ImGui::InvisibleButton(id.c_str(), at(std::max(r.width, 1.0f), std::max(r.height, 1.0f)));
    state.hovered = ImGui::IsItemHovered();
    state.held = ImGui::IsItemActive();
    return state;
}

// ImGui gives the pointer to the first item under it, so the buttons are
// offered it from the top-most down: a button covered by another never
// takes the press meant for the one on top, and a locked or covered
// button on top takes it and does nothing.
void ScreenPainter::pressButtons(ScreenActions& out) {
    // Only a pointer in motion moves the highlight. Otherwise a mouse left resting on one button
    // would take the highlight back every frame and the keys could never leave it.
    const bool moved = ImGui::GetIO().MouseDelta.x != 0.0f || ImGui::GetIO().MouseDelta.y != 0.0f;
    // The window's own buttons are drawn last, on top.
    for (auto o = own_.rbegin(); o != own_.rend(); ++o) {
        o->press = pressAt(o->target, o->button->id);
        if (o->press.hovered && moved) highlight_ = o->button->id;
        if (o->press.clicked) out.windowPresses.push_back(o->button->id);
    }
    for (auto p = placed_.rbegin(); p != placed_.rend(); ++p) {
        p->press = {};
        if (p->widget->kind != WidgetKind::Button || standsForAControl(p->widget->path)) continue;
        const PressState state = pressAt(p->target, p->widget->path);
        // This test must come after pressAt. Skipping the button earlier would leave no item in
        // its place, and the click would fall through to a button beneath. The empty press set
        // above stays, so the button does not look hovered or held.
        if (!p->live || !p->widget->interactable) continue;
        p->press = state;
        if (state.hovered && moved) highlight_ = p->widget->path;
        if (state.clicked) out.presses.push_back(p->widget->path);
    }
}

// A main button that has just come up takes the highlight, so Enter (or a
// controller's A) presses it without a search; of several that come up
// together, the first in this list (the garage's Select before its Next
// arrow).
void ScreenPainter::followNewButtons() {
    static constexpr const char* kMainButtons[] = {
        "/Start_btn",       "/Seatbelt_btn", "/Continue_btn", "/OpenDoor_btn",
        "/EndDoorOpen_btn", "/Select_btn",   "/Next_btn"};
    std::vector<std::string> live;
    livePlaces_.clear();
    // The order gathered here, placed widgets and then the window's own buttons, is also the order
    // in which the keys step through them.
    for (const Placed& p : placed_)
        if (p.widget->kind == WidgetKind::Button && p.live && p.widget->interactable &&
            !standsForAControl(p.widget->path)) {
            live.push_back(p.widget->path);
            livePlaces_.push_back({p.widget->path, p.rect});
        }
    for (const OwnPlaced& o : own_) {
        live.push_back(o.button->id);
        livePlaces_.push_back({o.button->id, o.target});
    }
    const std::string* chosen = nullptr;
    // The rank falls with each better match, and only better ranks are searched after it. If Next
    // (6) is met first and Select (5) later, Select wins; met the other way round, Next is no
    // longer looked for.
    size_t rank = std::size(kMainButtons);
    for (const std::string& path : live) {
        // A button that was live last frame is no news, so a highlight the player has moved
        // elsewhere is not pulled back to a main button that merely stays on screen.
        if (std::find(liveButtons_.begin(), liveButtons_.end(), path) != liveButtons_.end())
            continue;
        for (size_t m = 0; m < rank; ++m)
            if (endsWith(path, kMainButtons[m])) {
                chosen = &path;
                rank = m;
            }
    }
    if (chosen) highlight_ = *chosen;
    // Replaced last, because the loop above compares against the previous frame's list.
    liveButtons_ = std::move(live);
}

// Moves the highlight and presses what it rests on. A highlight whose button has gone falls back
// to the first live one; next goes on from there and wraps from the last to the first. When next
// and confirm come in the same frame, the button moved to is the one pressed.
void ScreenPainter::handleKeys(const ScreenKeys& keys, ScreenActions& out) {
    if (liveButtons_.empty()) return;
    auto current = std::find(liveButtons_.begin(), liveButtons_.end(), highlight_);
    if (current == liveButtons_.end()) current = liveButtons_.begin();
    if (keys.next)
        current =
            std::next(current) == liveButtons_.end() ? liveButtons_.begin() : std::next(current);
    highlight_ = *current;
    if (!keys.confirm) return;
    // The window's own buttons report to a list of their own, so the highlighted id is looked up
    // among them first.
    const bool own = std::any_of(own_.begin(), own_.end(),
                                 [&](const OwnPlaced& o) { return o.button->id == highlight_; });
    (own ? out.windowPresses : out.presses).push_back(highlight_);
}

void ScreenPainter::drawWidget(ImDrawList& draw, const Placed& p, float scale) {
    switch (p.widget->kind) {
        case WidgetKind::Button:
            drawButton(draw, p, scale);
            break;
        case WidgetKind::Panel:
            drawPanel(draw, p, scale);
            break;
        case WidgetKind::Label:
            drawLabel(draw, p, scale);
            break;
        case WidgetKind::Slider:
            drawSlider(draw, p, scale);
            break;
        case WidgetKind::Sprite:
            draw.AddRectFilled(at(p.rect.x, p.rect.y),
                               at(p.rect.x + p.rect.width, p.rect.y + p.rect.height),
                               rgba(p.widget->color), 6.0f * scale);
            break;
    }
}

// A button that is not interactable is drawn here as locked, with no hover, highlight or pulse;
// the others go on to drawButtonFace.
void ScreenPainter::drawButton(ImDrawList& draw, const Placed& p, float scale) {
    const WidgetView& w = *p.widget;
    if (!w.interactable) {
        const PixelRect& r = p.rect;
        const float rounding = std::min(r.height, r.width) * 0.22f;
        draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kLocked, rounding);
        draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kButtonEdge, rounding, 0,
                     1.5f * scale);
        // The padlock sits in the upper part and the text in the lower 45 percent. On a button 100
        // high at scale 1 the lock is centred at 38 and 28 wide, and the text, 28.8 high, is
        // centred between 55 and 100.
        padlock(draw, r.x + r.width * 0.5f, r.y + r.height * 0.38f, r.height * 0.28f);
        PixelRect below{r.x, r.y + r.height * 0.55f, r.width, r.height * 0.45f};
        const float size = std::clamp(r.height * 0.36f, 13.0f * scale, 40.0f * scale);
        centredText(draw, font_, size * 0.8f, below, w.text, fillShadows_);
        return;
    }
    // `live` goes in as usable, so a button behind a dialog keeps its plain face and shows neither
    // highlight nor pulse.
    drawButtonFace(draw, p.rect, w.path, w.text, p.live, w.pulsing, p.press, scale);
}

// A button held down sinks: darker and a little smaller, so the finger on
// it sees that it took.
void ScreenPainter::drawButtonFace(ImDrawList& draw, const PixelRect& button, const std::string& id,
                                   const std::string& text, bool usable, bool pulsing,
                                   const PressState& press, float scale) {
    const bool held = usable && press.held;
    // Taken from the shorter side, so a long button sinks evenly: one of 200 x 50 loses 2 pixels
    // on each side and is drawn 196 x 46. Only the drawing shrinks; the touch target stays, so a
    // finger near the edge does not lose the button by pressing it.
    const float sink = held ? std::min(button.width, button.height) * 0.04f : 0.0f;
    const PixelRect r{button.x + sink, button.y + sink, button.width - 2 * sink,
                      button.height - 2 * sink};
    // Held goes before hovered, since a button under the finger is usually both.
    const ImU32 fill = held ? kButtonDown : usable && press.hovered ? kButtonHover : kButton;
    const float rounding = std::min(r.height, r.width) * 0.22f;
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), fill, rounding);
    draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kButtonEdge, rounding, 0,
                 1.5f * scale);
    if (usable && pulsing && !held) drawPulse(draw, r, rounding, scale);
    // The ring lies 3 reference pixels outside the face, and shows only while the caller asks for
    // the highlight to be marked.
    if (usable && marked_ && id == highlight_)
        draw.AddRect(at(r.x - 3 * scale, r.y - 3 * scale),
                     at(r.x + r.width + 3 * scale, r.y + r.height + 3 * scale), kHighlight,
                     rounding, 0, 3.0f * scale);
    // Text follows the button's height between 13 and 40 reference pixels: at scale 1 a height of
    // 60 gives 21.6, while 120 would give 43.2 and is held at 40.
    const float size = std::clamp(r.height * 0.36f, 13.0f * scale, 40.0f * scale);
    centredText(draw, font_, size, r, text, fillShadows_,
                held ? IM_COL32(200, 210, 230, 255) : kText);
}

// A ring that swells and fades about once a second, in game time, so it
// stands still while the game is paused.
void ScreenPainter::drawPulse(ImDrawList& draw, const PixelRect& r, float rounding, float scale) {
    constexpr double kPulsesPerSecond = 1.2;
    const double phase = gameTime_ * kPulsesPerSecond;
    // The fraction of the current pulse, from 0 to just under 1. At 10.5 seconds the phase is
    // 12.6, so t is 0.6: the ring stands 8 reference pixels out and its alpha has dropped from 230
    // to about 92.
    const float t = float(phase - std::floor(phase));
    const float grow = (2.0f + 10.0f * t) * scale;
    const auto alpha = static_cast<unsigned>(230.0f * (1.0f - t));
    draw.AddRect(at(r.x - grow, r.y - grow), at(r.x + r.width + grow, r.y + r.height + grow),
                 IM_COL32(255, 214, 10, alpha), rounding + grow, 0, 4.0f * scale);
}

void ScreenPainter::drawPanel(ImDrawList& draw, const Placed& p, float scale) {
    const PixelRect& r = p.rect;
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kPanel, 16.0f * scale);
    draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kPanelEdge, 16.0f * scale, 0,
                 2.0f * scale);
    const std::string& text = p.widget->text;
    // The map is drawn over its panel, so any text of that panel is left out.
    if (text.empty() || endsWith(p.widget->path, kMinimap)) return;
    // The length is in bytes, and ImGui reads text as UTF-8, so accented letters count more than
    // once towards the 40.
    const bool title = text.size() < 40;
    const float size = (title ? 38.0f : 26.0f) * scale;
    // Keeps 20 reference pixels free at either side. centredText adds half a line at the top, so a
    // title at scale 1 starts 6 + 19 = 25 pixels down.
    PixelRect inner{r.x + 20 * scale, r.y + 6 * scale, r.width - 40 * scale, r.height};
    centredText(draw, font_, size, inner, text, fillShadows_, kText, true);
}

void ScreenPainter::drawLabel(ImDrawList& draw, const Placed& p, float scale) {
    // Labels have no panel of their own behind them, so their shadow is always on, unlike that of
    // text on a filled shape.
    const float size = std::clamp(p.rect.height * 0.62f, 12.0f * scale, 96.0f * scale);
    centredText(draw, font_, size, p.rect, p.widget->text, true);
}

void ScreenPainter::drawSlider(ImDrawList& draw, const Placed& p, float scale) {
    const WidgetView& w = *p.widget;
    const PixelRect& r = p.rect;
    const float span = w.maxValue - w.minValue;
    // An empty or reversed range shows as an empty bar instead of dividing by zero. With a range
    // of 0 to 200, a value of 50 fills a quarter; values outside the range stop at the bar's ends.
    const float f = span > 0.0f ? std::clamp((w.value - w.minValue) / span, 0.0f, 1.0f) : 0.0f;
    const float rounding = r.height * 0.5f;
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kTrack, rounding);
    if (f > 0.0f)
        draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width * f, r.y + r.height), kFill, rounding);
    draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kPanelEdge, rounding, 0,
                 1.5f * scale);
    centredText(draw, font_, std::max(r.height * 0.7f, 12.0f * scale), r, w.text, fillShadows_);
}

namespace {

// The minimap's own colours, the same on every setting: a dark ground the
// road, the buildings, the bus and the checkpoint all stand out on.
const ImU32 kMapGround = IM_COL32(34, 44, 38, 235);
const ImU32 kMapRoad = IM_COL32(150, 150, 158, 255);
const ImU32 kMapBuilding = IM_COL32(88, 96, 104, 255);
const ImU32 kMapBus = IM_COL32(255, 60, 60, 255);
const ImU32 kMapTarget = IM_COL32(255, 214, 40, 255);
const ImU32 kMapEdge = IM_COL32(255, 255, 255, 200);

}  // namespace

// Heading up, the bus in the middle: the road's own surface pieces (the
// route the level generator laid), the buildings, the bus as an arrow and
// the current checkpoint as a bright dot, or an arrow at the edge pointing
// to it when it lies beyond the map.
void ScreenPainter::drawMinimap(ImDrawList& draw, const PixelRect& r, const FrameView& view,
                                float scale) {
    // The map is centred on the bus and turned by it, so without one only the empty panel shows.
    if (!view.hasBus) return;
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    // One scale serves both axes, taken from the width: a map 240 pixels wide shows 1.5 pixels to
    // the metre, and its height decides how far it reaches ahead and behind.
    const float perMetre = r.width / kMinimapMetres;
    const Vec3 forward = view.busRotation * kForward;
    // Zero when the bus faces along +z, a quarter turn when it faces +x.
    const float heading = std::atan2(forward.x, forward.z);
    const float c = std::cos(heading), s = std::sin(heading);
    // Map pixels of a world direction (x, z), turned so the bus points up.
    auto turned = [&](float dx, float dz) {
        // The second part is negated because screen y grows downwards. With the bus facing +x, c
        // is 0 and s is 1, so a point one metre along +x comes out at (0, -perMetre), straight
        // above the bus.
        return ImVec2((dx * c - dz * s) * perMetre, -(dx * s + dz * c) * perMetre);
    };
    auto onMap = [&](Vec3 p) {
        const ImVec2 d = turned(p.x - view.busPosition.x, p.z - view.busPosition.z);
        return at(cx + d.x, cy + d.y);
    };
    // A flat object's footprint as a turned rectangle.
    auto footprint = [&](const ObjectView& o, ImU32 colour) {
        // Half the object's size along its own x and z axes, turned into the world. Height drops
        // out in onMap, which reads only x and z, so the outline fits objects that stand upright.
        const Vec3 across = o.rotation * Vec3{o.size.x * 0.5f, 0, 0};
        const Vec3 along = o.rotation * Vec3{0, 0, o.size.z * 0.5f};
        const Vec3 centre = o.position + o.rotation * o.center;
        ImVec2 corners[4];
        // The signs go round the rectangle corner by corner. A crossed order would not be the
        // convex outline that the fill needs.
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
            corners[i] = onMap(centre + across * signs[i][0] + along * signs[i][1]);
        draw.AddConvexPolyFilled(corners, 4, colour);
    };
    // Roads and buildings may reach far past the map, so all that follows is cut to its rect until
    // the matching PopClipRect.
    draw.PushClipRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), true);
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kMapGround, 10.0f * scale);
    // Roads go down in a pass of their own, so buildings lie over them whatever their order in the
    // view.
    for (const ObjectView& o : view.objects)
        if (!o.moves && o.texture == "road") footprint(o, kMapRoad);
    // Only still objects over 2.5 high whose longer side is between 3 and 200 count as buildings:
    // one 10 x 6 x 8 is drawn, while a post 0.3 across or a shape 300 long is left out.
    for (const ObjectView& o : view.objects)
        if (!o.moves && o.texture != "road" && o.size.y > 2.5f &&
            std::max(o.size.x, o.size.z) > 3.0f && std::max(o.size.x, o.size.z) < 200.0f)
            footprint(o, kMapBuilding);
    const float inset = 9.0f * scale;
    if (!view.targets.empty()) {
        // Only the first target is shown, even when there are several.
        const ImVec2 q = onMap(view.targets.front());
        // The inset of 9 leaves room for the whole dot, whose radius is 7 plus half its outline.
        const bool inside = q.x > r.x + inset && q.x < r.x + r.width - inset && q.y > r.y + inset &&
                            q.y < r.y + r.height - inset;
        if (inside) {
            draw.AddCircleFilled(q, 7.0f * scale, kMapTarget);
            draw.AddCircle(q, 7.0f * scale, kMapEdge, 0, 1.5f * scale);
        } else {
            // Where the line from the bus to it leaves the map, an arrow.
            const float dx = q.x - cx, dy = q.y - cy;
            // The share of the line from the bus that still fits, by whichever border it meets
            // first. On a map 216 pixels square at scale 1 each half less the inset is 99, so a
            // target at (330, -110) gives min(0.3, 0.9) and the tip lies at (99, -33). The small
            // floor covers a target straight ahead or straight to the side, where one difference
            // is zero.
            const float reach = std::min((r.width * 0.5f - inset) / std::max(std::abs(dx), 1e-3f),
                                         (r.height * 0.5f - inset) / std::max(std::abs(dy), 1e-3f));
            const ImVec2 tip(cx + dx * reach, cy + dy * reach);
            const float length = std::sqrt(dx * dx + dy * dy);
            // The length cannot be zero while the map is larger than two insets each way, because
            // a target at the centre would then count as inside. `side` is `u` turned by a
            // quarter, and spreads the arrow's base to 12 by a length of 10.
            const ImVec2 u(dx / length, dy / length), side(-u.y, u.x);
            const float a = 10.0f * scale;
            draw.AddTriangleFilled(
                tip, at(tip.x - u.x * a + side.x * a * 0.6f, tip.y - u.y * a + side.y * a * 0.6f),
                at(tip.x - u.x * a - side.x * a * 0.6f, tip.y - u.y * a - side.y * a * 0.6f),
                kMapTarget);
        }
    }
    const float b = 10.0f * scale;
    const ImVec2 arrow[4] = {at(cx, cy - b), at(cx + b * 0.7f, cy + b * 0.8f),
                             at(cx, cy + b * 0.35f), at(cx - b * 0.7f, cy + b * 0.8f)};
    // The notch at the tail makes the arrow concave, so it is filled as two triangles that share
    // the line from tip to notch.
    draw.AddTriangleFilled(arrow[0], arrow[1], arrow[2], kMapBus);
    draw.AddTriangleFilled(arrow[0], arrow[2], arrow[3], kMapBus);
    draw.AddPolyline(arrow, 4, kMapEdge, ImDrawFlags_Closed, 1.5f * scale);
    draw.PopClipRect();
    // Drawn after the clip is lifted, which would otherwise cut off the outer half of the line.
    draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kMapEdge, 10.0f * scale, 0,
                 2.0f * scale);
}

void ScreenPainter::drawSpeed(ImDrawList& draw, const FrameView& view, const ScreenLayout& layout) {
    // Centred at 530 + 110 = 640 and pinned to the bottom of the safe area, with 58 reference
    // pixels below it.
    const PixelRect r = layout.place(530, 604, 220, 58, 0.5f, 1.0f);
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kPanel,
                       12.0f * layout.scale());
    char text[32];
    // Reversing shows as a positive speed, rounded to the nearest whole number: -12.6 reads "13
    // km/h".
    std::snprintf(text, sizeof text, "%d km/h", int(std::lround(std::abs(view.busSpeedKmh))));
    centredText(draw, font_, r.height * 0.6f, r, text, fillShadows_);
}

// keepClear is taken by value, so the rects added here stay out of the caller's list of controls.
// Banners avoid the buttons as drawn, not their grown targets, and banners_ is rebuilt with the
// places used on each call.
void ScreenPainter::drawBanners(ImDrawList& draw, const AdService& ads, const ScreenLayout& layout,
                                std::vector<PixelRect> keepClear) {
    // Nor do they cover the minimap, which shows the way.
    for (const Placed& p : placed_)
        if (p.widget->kind == WidgetKind::Button || endsWith(p.widget->path, kMinimap))
            keepClear.push_back(p.rect);
    for (const OwnPlaced& o : own_) keepClear.push_back(o.button->rect);
    banners_.clear();
    for (const BannerSlot& b : placeBanners(ads, layout, keepClear)) {
        const PixelRect& r = b.rect;
        banners_.push_back(r);
        draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kAdFill);
        draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kAdEdge, 0, 0,
                     2.0f * layout.scale());
        centredText(draw, font_, std::min(r.height * 0.5f, 26.0f * layout.scale()), r,
                    "Advertisement", fillShadows_, kAdText);
    }
}

// 190 + 450 = 640 and 90 + 270 = 360, so the frame sits in the middle of the safe area.
PixelRect ScreenPainter::interstitialFrame(const ScreenLayout& layout) {
    return layout.place(190, 90, 900, 540, 0.5f, 0.5f);
}

// Both the press and the drawing take the button's place from here, so they cannot drift apart. At
// scale 1 on a 1280 x 720 window it spans x 940 to 1076, 14 pixels inside the frame's right and
// top edges.
PixelRect ScreenPainter::interstitialClose(const ScreenLayout& layout) {
    const float s = layout.scale();
    const PixelRect r = interstitialFrame(layout);
    return {r.x + r.width - 150 * s, r.y + 14 * s, 136 * s, 56 * s};
}

void ScreenPainter::drawInterstitial(ImDrawList& draw, const ScreenLayout& layout,
                                     const PressState& close) {
    const float s = layout.scale();
    // The dimming covers the whole window and not just the safe area, so no bright strip remains
    // beside a notch.
    draw.AddRectFilled(at(0, 0), at(layout.width(), layout.height()), IM_COL32(0, 0, 0, 190));
    const PixelRect r = interstitialFrame(layout);
    draw.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kAdFill, 8 * s);
    draw.AddRect(at(r.x, r.y), at(r.x + r.width, r.y + r.height), kAdEdge, 8 * s, 0, 4 * s);
    centredText(draw, font_, 56 * s, r, "Advertisement", fillShadows_, kAdText);
    const PixelRect c = interstitialClose(layout);
    draw.AddRectFilled(at(c.x, c.y), at(c.x + c.width, c.y + c.height),
                       close.held      ? kButtonDown
                       : close.hovered ? kButtonHover
                                       : kButton,
                       10 * s);
    centredText(draw, font_, 26 * s, c, "Close  X", fillShadows_);
}

}  // namespace busline::frontend
