/*
 * Gathers narration lines in pending_ and writes them out in the order they were first added. The
 * add methods first call enter(), which flushes when the whole second differs from second_, and
 * then append an entry or update one that find() returns. Nothing here prints the last second by
 * itself, so the owner must call flush() at the end.
 */
#include "app/Chronicle.h"

#include <cmath>
#include <cstdio>

namespace busline::app {

namespace {

// Whole seconds and tenths are taken with a little slack, so a frame time
// that adds up to 2.9999999 still counts as 3.0.
constexpr double kSlack = 1e-6;

long long wholeSecond(double time) {
    return static_cast<long long>(std::floor(time + kSlack));
}

}  // namespace

std::string Chronicle::formatLine(double time, std::string_view scene, std::string_view text) {
    // 12.39 becomes floor(123.9) / 10 = 12.3.
    const double tenths = std::floor(time * 10.0 + kSlack) / 10.0;
    char head[48];
    // A string_view need not end in a zero byte, so the precision bounds the read; snprintf cuts a
    // name too long for `head`.
    std::snprintf(head, sizeof head, "%7.1f s  %-8.*s  ", tenths, int(scene.size()), scene.data());
    return head + std::string(text);
}

void Chronicle::add(double time, std::string_view scene, std::string text) {
    enter(time);
    pending_.push_back({Kind::Once, time, std::string(scene), {}, std::move(text)});
}

void Chronicle::addRepeating(double time, std::string_view scene, std::string text) {
    enter(time);
    if (Entry* e = find(Kind::Repeating, scene, text)) {
        ++e->count;
        return;
    }
    // The text serves as key and as line, so it is copied before it is moved from.
    std::string key = text;
    pending_.push_back(
        {Kind::Repeating, time, std::string(scene), std::move(key), std::move(text)});
}

void Chronicle::addReading(double time, std::string_view scene, std::string key, std::string text) {
    enter(time);
    if (Entry* e = find(Kind::Reading, scene, key)) {
        e->text = std::move(text);
        return;
    }
    pending_.push_back({Kind::Reading, time, std::string(scene), std::move(key), std::move(text)});
}

void Chronicle::flush() {
    for (const Entry& e : pending_) {
        std::string text = e.text;
        if (e.count > 1) text += " (x" + std::to_string(e.count) + ")";
        if (out_) *out_ << formatLine(e.time, e.scene, text) << '\n';
        // Counted even when out_ is null, so a quiet run still knows its lines.
        ++told_;
    }
    pending_.clear();
    if (out_) out_->flush();
}

void Chronicle::enter(double time) {
    const long long second = wholeSecond(time);
    // Tested with != so that a clock that goes back also starts a new group.
    if (second != second_) flush();
    second_ = second;
}

Chronicle::Entry* Chronicle::find(Kind kind, std::string_view scene, std::string_view key) {
    for (Entry& e : pending_)
        if (e.kind == kind && e.scene == scene && e.key == key) return &e;
    return nullptr;
}

}  // namespace busline::app
