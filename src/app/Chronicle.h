// The narration of a run, told second by second of game time. Events of one
// second are gathered and printed together when a later second begins, one
// line each: "  12.3 s  GamePlay  door opened (Buses/Bus0/DoorRight)". Within
// a second an event that repeats is printed once with its count (the driver
// logs the bus number every walking frame), and a reading that changes every
// frame (the loading bar's label) only with its last value.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace busline::app {

class Chronicle {
  public:
    // Prints to `out`; with nullptr nothing is printed (a quiet run).
    explicit Chronicle(std::ostream* out) : out_(out) {}

    // A one-off event.
    void add(double time, std::string_view scene, std::string text);
    // An event that may repeat within the second: "log \"0\" (x60)".
    void addRepeating(double time, std::string_view scene, std::string text);
    // The latest reading of `key`: within a second only the last one is
    // printed, at the time of the first.
    void addReading(double time, std::string_view scene, std::string key, std::string text);

    // Prints what is gathered.
    void flush();
    int linesTold() const { return told_; }

    // "   3.1 s  MainMenu  text": the time shown rounded down to a tenth, so
    // a line never shows the next second's number.
    static std::string formatLine(double time, std::string_view scene, std::string_view text);

  private:
    enum class Kind { Once, Repeating, Reading };
    struct Entry {
        Kind kind;
        double time;
        std::string scene;
        std::string key;
        std::string text;
        int count = 1;
    };

    void enter(double time);
    Entry* find(Kind kind, std::string_view scene, std::string_view key);

    std::ostream* out_;
    long long second_ = -1;
    std::vector<Entry> pending_;
    int told_ = 0;
};

}  // namespace busline::app
