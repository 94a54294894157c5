/*
 * Collects the engine's timings about a second at a time and paints them as a small ImGui table.
 * While attached, the engine records into `second_`; frameDone closes each frame there, and once a
 * second has passed the result is copied to `table_`, added to `earlier_` if the whole run is
 * kept, and cleared. Painting reads only `table_`, so the figures hold still between copies.
 */
#include "frontend/ProfilerOverlay.h"

#include <imgui.h>

#include <algorithm>

#include "platform/core/Engine.h"

namespace busline::frontend {

namespace {

constexpr double kAveragedSeconds = 1.0;
constexpr float kTextPixels = 13.0f;  // on the reference screen
constexpr int kScriptRows = 8;  // the costliest classes; the rest would push it onto the steering
// Right of the minimap (16 + 220) and left of the countdown, on the 1280 x 720 reference.
constexpr float kLeft = 244.0f, kTop = 16.0f;
constexpr float kNameWidth = 124.0f, kNumberWidth = 46.0f;

// Rows are shown in the order given, up to `most`. The heading is also the table's ImGui ID, so
// tables in one window need different headings.
void rows(const char* heading, const std::vector<Profile::Row>& rows, size_t most, const Profile& p,
          float scale) {
    if (!ImGui::BeginTable(heading, 3, ImGuiTableFlags_SizingFixedFit)) return;
    ImGui::TableSetupColumn(heading, ImGuiTableColumnFlags_WidthFixed, kNameWidth * scale);
    ImGui::TableSetupColumn("ms", ImGuiTableColumnFlags_WidthFixed, kNumberWidth * scale);
    ImGui::TableSetupColumn("share", ImGuiTableColumnFlags_WidthFixed, kNumberWidth * scale);
    ImGui::TableHeadersRow();
    for (size_t i = 0; i < std::min(most, rows.size()); ++i) {
        const Profile::Row& r = rows[i];
        // Row times are totals over all the frames: 0.12 s over 60 frames shows as 2 ms. Before
        // any frame is counted it shows zero.
        const double ms = p.frames > 0 ? r.seconds / double(p.frames) * 1e3 : 0.0;
        const double share = p.frameSeconds > 0.0 ? r.seconds / p.frameSeconds * 100.0 : 0.0;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(r.name.c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%6.3f", ms);
        ImGui::TableNextColumn();
        ImGui::Text("%5.1f%%", share);
    }
    ImGui::EndTable();
}

}  // namespace

ProfilerOverlay::~ProfilerOverlay() {
    // The engine holds a pointer to `second_`, so it must be let go before that member dies; the
    // engine has to outlive the overlay.
    attach(false);
}

void ProfilerOverlay::toggle() {
    shown_ = !shown_;
    // Resetting here would lose part of the whole run, so the table just takes what the current
    // second holds so far.
    if (wholeRun_) {
        table_ = second_.profile();
        return;
    }
    second_ = Profiler();
    secondSoFar_ = 0.0;
    secondComplete_ = false;
    table_ = {};
    attach(shown_);
}

void ProfilerOverlay::keepWholeRun() {
    wholeRun_ = true;
    attach(true);
}

Profile ProfilerOverlay::wholeRun() const {
    // Works on a copy and adds the unfinished second, so measuring can go on undisturbed.
    Profiler all = earlier_;
    all.add(second_);
    return all.profile();
}

void ProfilerOverlay::attach(bool on) {
    if (on) {
        engine_.setProfiler(&second_);
    } else if (engine_.profiler() == &second_) {
        // Detaches only our own profiler; one set by someone else stays.
        engine_.setProfiler(nullptr);
    }
}

void ProfilerOverlay::frameDone(float realSeconds, Profiler::Clock::duration swap) {
    if (engine_.profiler() != &second_) return;
    // Added before the frame is closed, so the swap counts towards the frame it ended.
    if (swap != Profiler::Clock::duration::zero()) second_.addPhase(Phase::Swap, swap);
    second_.hostFrameDone();
    secondSoFar_ += realSeconds;
    // The frame that crosses the limit is included: at 16 ms each, the 63rd frame ends the second
    // at 1.008 s.
    if (secondSoFar_ >= kAveragedSeconds) {
        rollOver();
    } else if (shown_ && !secondComplete_) {
        table_ = second_.profile();
    }
}

void ProfilerOverlay::rollOver() {
    // The copies must be taken before the clear below empties the second.
    if (shown_) table_ = second_.profile();
    secondComplete_ = true;
    if (wholeRun_) earlier_.add(second_);
    second_.clear();
    secondSoFar_ = 0.0;
}

void ProfilerOverlay::paint(const ScreenLayout& layout, ImFont* font) const {
    if (!shown_) return;
    const float scale = layout.scale();
    const PixelRect at = layout.place(kLeft, kTop, 0, 0, 0, 0);
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
    ImGui::SetNextWindowBgAlpha(0.55f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6 * scale, 4 * scale));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(2 * scale, 0));
    ImGui::Begin("##profiler", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    if (font) ImGui::PushFont(font);
    // Uses the font just pushed, so text is 13 reference pixels high whatever its own size: a 26
    // pixel font at scale 2 gets a factor of 1.
    ImGui::SetWindowFontScale(kTextPixels / ImGui::GetFont()->FontSize * scale);
    const Profile& p = table_;
    ImGui::Text("frame ms  p50 %.2f  p99 %.2f  worst %.2f", p.p50 * 1e3, p.p99 * 1e3,
                p.worst * 1e3);
    ImGui::Text("%lld frames averaged", p.frames);
    rows("phase", p.phases, p.phases.size(), p, scale);
    rows("script class", p.scripts, kScriptRows, p, scale);
    if (font) ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleVar(2);
}

}  // namespace busline::frontend
