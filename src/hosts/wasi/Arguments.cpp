#include "hosts/wasi/Arguments.h"

#include <wasi/api.h>

#include <functional>
#include <limits>
#include <string_view>

#include "game/NumberText.h"

namespace busline::wasi {

namespace {

// The longest stretch of game time an option may ask for: a day.
constexpr double kMostGameSeconds = 86400.0;
constexpr int kLastLevel = 39;

template <typename Number>
bool readNumber(const std::string& text, Number low, Number high, Number& out) {
    Number value{};
    if (!parseNumber(text, value) || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

struct Option {
    std::string_view name;
    bool takesValue;
    // Stores the value (empty for a flag); false when it is not a fitting one.
    std::function<bool(Arguments&, const std::string&)> store;
};

const std::vector<Option>& playOptions() {
    static const std::vector<Option> options = {
        {"--headless", false, [](Arguments& a, const std::string&) { return a.play.headless = true; }},
        {"--quiet", false, [](Arguments& a, const std::string&) { return a.play.quiet = true; }},
        {"--profile", false, [](Arguments& a, const std::string&) { return a.play.profile = true; }},
        {"--level", true,
         [](Arguments& a, const std::string& v) { return readNumber(v, 0, kLastLevel, a.play.level); }},
        {"--bus", true,
         [](Arguments& a, const std::string& v) {
             return readNumber(v, 0, app::kGarageBuses - 1, a.play.bus);
         }},
        {"--monkey", true,
         [](Arguments& a, const std::string& v) {
             return readNumber(v, 0LL, std::numeric_limits<long long>::max(), a.play.monkey);
         }},
        {"--seconds", true,
         [](Arguments& a, const std::string& v) {
             return readNumber(v, 0.0, kMostGameSeconds, a.play.seconds);
         }},
        {"--record", true, [](Arguments& a, const std::string& v) { return !(a.play.record = v).empty(); }},
        {"--data-dir", true, [](Arguments& a, const std::string& v) { return !(a.play.dataDir = v).empty(); }},
        {"--content", true, [](Arguments& a, const std::string& v) { return !(a.play.content = v).empty(); }},
    };
    return options;
}

const Option* find(std::string_view name, bool replaying) {
    for (const Option& o : playOptions())
        if (o.name == name && (!replaying || name == "--content")) return &o;
    return nullptr;
}

}  // namespace

std::optional<Arguments> readArguments(const std::vector<std::string>& args, std::string& problem) {
    Arguments out;
    out.play.headless = false;
    if (args.empty() || (args[0] != "play" && args[0] != "replay")) {
        problem = "usage: play [options] | replay FILE [--content DIR]";
        return std::nullopt;
    }
    const bool replaying = args[0] == "replay";
    out.command = replaying ? Arguments::Command::Replay : Arguments::Command::Play;
    for (size_t i = 1; i < args.size(); ++i) {
        if (replaying && args[i].rfind("--", 0) != 0 && out.replayFile.empty()) {
            out.replayFile = args[i];
            continue;
        }
        const Option* option = find(args[i], replaying);
        if (!option) {
            problem = "unknown option for " + args[0] + ": " + args[i];
            return std::nullopt;
        }
        std::string value;
        if (option->takesValue) {
            if (i + 1 >= args.size()) {
                problem = args[i] + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (!option->store(out, value)) {
            problem = args[i - (option->takesValue ? 1 : 0)] + ": not a fitting value: " + value;
            return std::nullopt;
        }
    }
    if (replaying && out.replayFile.empty()) {
        problem = "replay needs the recording's file";
        return std::nullopt;
    }
    out.play.headless = replaying || out.play.headless;
    return out;
}

std::vector<std::string> wasiArguments() {
    __wasi_size_t count = 0, bytes = 0;
    if (__wasi_args_sizes_get(&count, &bytes) != __WASI_ERRNO_SUCCESS) return {};
    std::vector<uint8_t*> pointers(count);
    std::vector<uint8_t> text(bytes);
    if (__wasi_args_get(pointers.data(), text.data()) != __WASI_ERRNO_SUCCESS) return {};
    std::vector<std::string> args;
    for (uint8_t* p : pointers) args.emplace_back(reinterpret_cast<const char*>(p));
    return args;
}

}  // namespace busline::wasi
