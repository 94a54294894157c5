/*
 * Gathers clock durations and turns them into a profile and a text table. Phases, scripts and
 * frames are tallied separately while the engine runs; nothing is averaged or sorted until
 * profile() copies the tallies into rows. Frame times are kept one by one, because percentiles
 * cannot be rebuilt from sums.
 */
#include "platform/core/Profiler.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/core/Component.h"

namespace busline {

namespace {

// The order must match the Phase enum, since profile() uses one index for both the name and the
// tally.
constexpr std::string_view kPhaseNames[kPhaseCount] = {
    "scene load", "start",     "input",       "fixed update", "physics", "contacts",
    "update",     "sequences", "late update", "render",       "destroy", "buffer swap",
};

double seconds(Profiler::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The frame time at fraction `q` (0 to 1) of the frames sorted by time.
double percentile(std::vector<Profiler::Clock::duration> frames, double q) {
    if (frames.empty()) return 0.0;
    // With 4 frames and q 0.5 this is index 2, the third shortest; the min keeps q = 1 on the last
    // frame.
    const size_t at = std::min(frames.size() - 1, size_t(q * double(frames.size())));
    // Only the element at this index needs its sorted place, so a full sort is avoided. The vector
    // is a copy, which leaves the caller's order alone.
    std::nth_element(frames.begin(), frames.begin() + long(at), frames.end());
    return seconds(frames[at]);
}

void appendRows(std::string& out, const char* heading, const std::vector<Profile::Row>& rows,
                const Profile& p) {
    char text[200];
    std::snprintf(text, sizeof text, "\n%-32s %10s %10s %7s\n", heading, "calls", "us/frame",
                  "share");
    out += text;
    for (const Profile::Row& r : rows) {
        // Microseconds averaged over all frames, not over calls: 0.002 s in 4 frames gives 500.
        const double perFrame = p.frames > 0 ? r.seconds / double(p.frames) * 1e6 : 0.0;
        const double share = p.frameSeconds > 0.0 ? r.seconds / p.frameSeconds * 100.0 : 0.0;
        std::snprintf(text, sizeof text, "%-32s %10lld %10.2f %6.1f%%\n", r.name.c_str(), r.calls,
                      perFrame, share);
        out += text;
    }
}

}  // namespace

void Profiler::endFrame() {
    // Once a host times its own frames, adding the engine's as well would count each frame twice.
    if (!hostTimed_) frames_.push_back(Clock::now() - frameStart_);
}

void Profiler::hostFrameDone() {
    const Clock::time_point now = Clock::now();
    // The first call has no earlier frame end to measure from, so it only sets the mark.
    if (hostTimed_) frames_.push_back(now - lastHostFrame_);
    hostTimed_ = true;
    lastHostFrame_ = now;
}

void Profiler::addPhase(Phase phase, Clock::duration took) {
    Tally& t = phases_[int(phase)];
    ++t.calls;
    t.took += took;
}

void Profiler::addScript(const Component& c, Clock::duration took) {
    const ScriptInfo* key = c.info();
    auto [it, added] = scripts_.try_emplace(key);
    // The name is stored at the first call of a class, so profile() needs no live component to
    // label the row.
    if (added) names_.emplace(key, std::string(c.typeName()));
    ++it->second.calls;
    it->second.took += took;
}

Profile Profiler::profile() const {
    Profile p;
    p.frames = (long long)frames_.size();
    Clock::duration all{};
    for (Clock::duration d : frames_) all += d;
    p.frameSeconds = seconds(all);
    p.p50 = percentile(frames_, 0.5);
    p.p99 = percentile(frames_, 0.99);
    p.worst = frames_.empty() ? 0.0 : seconds(*std::max_element(frames_.begin(), frames_.end()));
    Clock::duration inPhases{};
    for (int i = 0; i < kPhaseCount; ++i) {
        p.phases.push_back(
            {std::string(kPhaseNames[i]), phases_[i].calls, seconds(phases_[i].took)});
        inPhases += phases_[i].took;
    }
    // Phase time can exceed the counted frames, for example when the profile is read in the middle
    // of a frame, so the remainder is held at zero.
    p.phases.push_back({"other", p.frames, std::max(0.0, seconds(all - inPhases))});
    for (const auto& [key, tally] : scripts_)
        p.scripts.push_back({names_.at(key), tally.calls, seconds(tally.took)});
    std::sort(p.scripts.begin(), p.scripts.end(), [](const Profile::Row& a, const Profile::Row& b) {
        // Equal times fall back to the name, as the map's own order is unspecified.
        return a.seconds != b.seconds ? a.seconds > b.seconds : a.name < b.name;
    });
    return p;
}

void Profiler::clear() {
    // These two outlive the reset so that the host's next frame is still measured from its last
    // one.
    const bool hostTimed = hostTimed_;
    const Clock::time_point lastHostFrame = lastHostFrame_;
    *this = Profiler();
    hostTimed_ = hostTimed;
    lastHostFrame_ = lastHostFrame;
}

void Profiler::add(const Profiler& other) {
    for (int i = 0; i < kPhaseCount; ++i) {
        phases_[i].calls += other.phases_[i].calls;
        phases_[i].took += other.phases_[i].took;
    }
    for (const auto& [key, tally] : other.scripts_) {
        Tally& t = scripts_[key];
        t.calls += tally.calls;
        t.took += tally.took;
        names_.try_emplace(key, other.names_.at(key));
    }
    // Appending the single frame times lets the percentiles cover both profilers' frames together.
    frames_.insert(frames_.end(), other.frames_.begin(), other.frames_.end());
}

std::string Profile::table(const Profile& p) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "profile: %lld frames, %.3f s of wall time; frame time p50 %.1f us, p99 %.1f us, "
                  "worst %.1f us\n",
                  p.frames, p.frameSeconds, p.p50 * 1e6, p.p99 * 1e6, p.worst * 1e6);
    std::string out = text;
    appendRows(out, "phase", p.phases, p);
    appendRows(out, "script class (every callback)", p.scripts, p);
    return out;
}

}  // namespace busline
