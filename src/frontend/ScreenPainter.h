// Draws the widgets of a frame view with Dear ImGui, where the scene places
// them, and turns the player's clicks into presses by object path: the
// painter never calls the game. A panel that holds widgets is a dialog: it
// is drawn over everything else with its widgets, and while one shows only
// the top-most dialog takes clicks, and of buttons that overlap only the
// one on top. Enter presses the highlighted button (Tab moves the
// highlight); a main button (Start, Continue, Open doors, Next...) takes
// the highlight when it comes up. The window's own buttons (Settings on the
// menu, Calibrate on the pause screen) look and take keys as the scene's
// do. A button held down is drawn darker until it is let go. Every
// button's touch target is at least a finger's width where its
// neighbours leave room (ScreenLayout.h). Ads are framed placeholders labelled
// "Advertisement" at their placements; the full-screen one has a close
// button from its first frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frontend/ScreenLayout.h"
#include "platform/services/AdService.h"
#include "platform/view/FrameView.h"

struct ImFont;
struct ImDrawList;

namespace busline::frontend {

struct ScreenKeys {
    bool next = false;     // Tab: highlight the next button
    bool confirm = false;  // Enter: press the highlighted one
    int step = 0;          // Left -1, Right +1: move a highlighted slider
    bool marked = false;   // the player moves by keys: the highlighted button shows its ring
};

// A button of the window's own, drawn among the scene's and pressed by its id.
struct WindowButton {
    std::string id;
    std::string text;
    PixelRect rect;
};

struct ScreenActions {
    std::vector<std::string> presses;
    std::vector<std::string> windowPresses;  // ids of the window's own buttons
    bool closeAd = false;
};

// A button that takes a press now, by object path, where it was painted.
struct LiveButton {
    std::string path;
    PixelRect rect;
};
// The full-screen ad's close button among the live buttons.
inline constexpr const char* kCloseAdButton = "##close-ad";

class ScreenPainter {
  public:
    // Adds the font to ImGui's atlas (before the renderer builds its font
    // texture); without the file, ImGui's own font is used and `problem` says so.
    ScreenPainter(const std::string& fontFile, std::string& problem);

    // Places the frame's widgets; before paint(), so that covered() speaks
    // of this frame. `mirrored`: a left-handed player's driving screen, its
    // widgets outside the dialogs mirrored left to right as the driving
    // controls are, so the column of buttons at the left keeps clear of the
    // pedals there.
    void arrange(const FrameView& view, const AdService& ads, const ScreenLayout& layout,
                 bool mirrored = false);
    // Draws the arranged widgets into the current ImGui window, which covers the screen.
    // Banners keep clear of the buttons and of `controls`, the driving
    // controls on the screen.
    void paint(const FrameView& view, const AdService& ads, const ScreenLayout& layout,
               const std::vector<PixelRect>& controls, const std::vector<WindowButton>& own,
               const ScreenKeys& keys, ScreenActions& out);
    // The button Enter presses now, by object path (empty: none).
    const std::string& highlighted() const { return highlight_; }
    // The buttons a press reaches now, as last painted, in drawing order:
    // while the full-screen ad shows, its close button (kCloseAdButton) alone.
    // What a host tells a test that taps as a player does.
    const std::vector<LiveButton>& liveButtons() const { return livePlaces_; }
    // Where the banners were drawn last.
    const std::vector<PixelRect>& banners() const { return banners_; }
    // The scene's widgets drawn last, by object path.
    const std::vector<std::string>& drawn() const { return drawn_; }
    // Where each live button takes a touch, by object path or own id, as of the last frame.
    const std::vector<std::pair<std::string, PixelRect>>& touchTargets() const { return targets_; }
    // True when a dialog or the full-screen ad covers the frame arranged:
    // the driving controls step aside.
    bool covered() const { return covered_; }
    ImFont* font() const { return font_; }
    // Text on a fill of its own (buttons, panels, sliders, banners) stands
    // out from it without a shadow: the low tier, where software rendering
    // pays for every glyph, leaves those shadows out. Labels over the world
    // keep theirs in both tiers.
    void setHighTier(bool high) { fillShadows_ = high; }

  private:
    struct PressState {
        bool clicked = false, hovered = false, held = false;
    };
    struct Placed {
        const WidgetView* widget;
        PixelRect rect;
        bool live;         // takes clicks
        PressState press;  // what the pointer does to it this frame
        PixelRect target;  // where it takes a touch
    };
    struct OwnPlaced {
        const WindowButton* button;
        PressState press;
        PixelRect target;
    };

    PressState pressAt(const PixelRect& r, const std::string& id);
    void placeTargets(const ScreenLayout& layout);
    void pressButtons(ScreenActions& out);
    void followNewButtons();
    void drawWidget(ImDrawList& draw, const Placed& p, float scale);
    void drawButton(ImDrawList& draw, const Placed& p, float scale);
    void drawButtonFace(ImDrawList& draw, const PixelRect& r, const std::string& id,
                        const std::string& text, bool usable, bool pulsing, const PressState& press,
                        float scale);
    void drawPulse(ImDrawList& draw, const PixelRect& r, float rounding, float scale);
    void drawPanel(ImDrawList& draw, const Placed& p, float scale);
    void drawLabel(ImDrawList& draw, const Placed& p, float scale);
    void drawSlider(ImDrawList& draw, const Placed& p, float scale);
    void drawMinimap(ImDrawList& draw, const PixelRect& r, const FrameView& view, float scale);
    void drawSpeed(ImDrawList& draw, const FrameView& view, const ScreenLayout& layout);
    void drawBanners(ImDrawList& draw, const AdService& ads, const ScreenLayout& layout,
                     std::vector<PixelRect> keepClear);
    static PixelRect interstitialFrame(const ScreenLayout& layout);
    static PixelRect interstitialClose(const ScreenLayout& layout);
    void drawInterstitial(ImDrawList& draw, const ScreenLayout& layout, const PressState& close);
    void handleKeys(const ScreenKeys& keys, ScreenActions& out);

    ImFont* font_ = nullptr;
    std::vector<Placed> placed_;
    std::vector<OwnPlaced> own_;
    std::vector<std::string> drawn_;
    std::vector<std::pair<std::string, PixelRect>> targets_;
    std::vector<PixelRect> banners_;
    std::vector<std::string> liveButtons_;  // in drawing order, as of the last frame
    std::vector<LiveButton> livePlaces_;    // the same with their places, or the ad's close
    std::string highlight_;
    double gameTime_ = 0.0;  // of the frame being painted, for the pulse
    bool marked_ = false;    // the highlight's ring shows
    bool dialogShown_ = false;
    bool covered_ = false;
    bool fillShadows_ = true;  // text on a fill takes a shadow too
};

}  // namespace busline::frontend
