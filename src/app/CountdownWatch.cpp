#include "app/CountdownWatch.h"

namespace busline::app {

namespace {

// The label reads "M M : S S"; a mark is a reading whose last digit is 0.
bool onTenSecondMark(const std::string& text) {
    return !text.empty() && text.back() == '0';
}

}  // namespace

std::optional<std::string> CountdownWatch::observe(double time, const std::string& text) {
    if (!seen_) {
        seen_ = true;
        last_ = text;
        changedAt_ = time;
        return "countdown " + text;
    }
    if (text != last_) {
        last_ = text;
        changedAt_ = time;
        if (stopped_) {
            stopped_ = false;
            return "countdown running again: " + text;
        }
        if (onTenSecondMark(text)) return "countdown " + text;
        return std::nullopt;
    }
    if (!stopped_ && time - changedAt_ >= kStillSeconds) {
        stopped_ = true;
        return "countdown stopped at " + text;
    }
    return std::nullopt;
}

}  // namespace busline::app
