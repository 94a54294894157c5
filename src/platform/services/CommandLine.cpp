/*
 * Matches words against the option table and writes converted values through each row's target
 * pointer. parse finds the row, settles where its value comes from and hands both to take, which
 * picks the conversion by the target's type. A target is written only once its value has passed
 * every check, so a rejected value leaves the default in place.
 */
#include "platform/services/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/services/NumberText.h"

#if defined(__wasi__)
#include <wasi/api.h>
#endif

namespace busline {

#if defined(__wasi__)
std::vector<std::string> wasiArguments() {
    __wasi_size_t count = 0, bytes = 0;
    if (__wasi_args_sizes_get(&count, &bytes) != __WASI_ERRNO_SUCCESS) return {};
    std::vector<uint8_t*> pointers(count);
    std::vector<uint8_t> text(bytes);
    if (__wasi_args_get(pointers.data(), text.data()) != __WASI_ERRNO_SUCCESS) return {};
    std::vector<std::string> args;
    // The pointers lead into the local text buffer, so each word is copied out before that buffer
    // goes away.
    for (uint8_t* p : pointers) args.emplace_back(reinterpret_cast<const char*>(p));
    return args;
}
#endif

namespace {

template <class T>
bool readWhole(std::string_view value, T& out) {
    return parseNumber(value, out);
}

// Infinity and NaN are refused here, so an option without bounds cannot receive them either.
bool readNumber(std::string_view value, double& out) {
    return parseNumber(value, out) && std::isfinite(out);
}

std::string shownBound(double bound) {
    const long long whole = (long long)bound;
    if (double(whole) == bound) return std::to_string(whole);
    std::string text = std::to_string(bound);
    // to_string writes six decimals, so 0.25 arrives as "0.250000" and is cut to "0.25". Whole
    // bounds returned earlier, so a non-zero decimal normally ends the cut.
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

std::string boundsText(const CommandOption& o) {
    return "from " + shownBound(o.least) + " to " + shownBound(o.most);
}

std::string withinBounds(const CommandOption& o, double value) {
    // An empty result means the value fits; a row left at 0 and 0 counts as unbounded.
    if (!o.bounded() || (value >= o.least && value <= o.most)) return {};
    return std::string(o.name) + " must be " + boundsText(o);
}

template <class T>
std::string takeWhole(const CommandOption& o, std::string_view value, T* target) {
    T parsed = 0;
    if (!readWhole(value, parsed))
        return std::string(o.name) + " takes a whole number, not \"" + std::string(value) + "\"";
    std::string problem = withinBounds(o, double(parsed));
    if (problem.empty()) *target = parsed;
    return problem;
}

const char* takesText(const CommandOption& o) {
    // The cases follow the order of the types in CommandOption::Target, so reordering that variant
    // means changing them too.
    switch (o.target.index()) {
        case 0:
            return "";
        case 1:
        case 2:
            return " N";
        case 3:
            return " X";
        default:
            return " TEXT";
    }
}

}  // namespace

std::string CommandLine::take(const CommandOption& o, std::string_view value) {
    if (bool* const* flag = std::get_if<bool*>(&o.target)) {
        **flag = true;
        return {};
    }
    if (int* const* whole = std::get_if<int*>(&o.target)) return takeWhole(o, value, *whole);
    if (long long* const* whole = std::get_if<long long*>(&o.target))
        return takeWhole(o, value, *whole);
    if (double* const* number = std::get_if<double*>(&o.target)) {
        double parsed = 0;
        if (!readNumber(value, parsed))
            return std::string(o.name) + " takes a number, not \"" + std::string(value) + "\"";
        std::string problem = withinBounds(o, parsed);
        if (problem.empty()) **number = parsed;
        return problem;
    }
    *std::get<std::string*>(o.target) = std::string(value);
    return {};
}

// Every word is examined, the first included, so a leading program name has to be dropped by the
// caller. A problem does not stop the loop, and options taken before or after it stay set. When an
// option is repeated, the last accepted value wins.
bool CommandLine::parse(const std::vector<std::string>& words, std::vector<std::string>& problems) {
    const size_t before = problems.size();
    for (size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        std::string_view value;
        // The split is at the first equals sign, so "--name=a=b" gives the value "a=b".
        const size_t equals = word.find('=');
        const bool joined = word.starts_with("--") && equals != std::string_view::npos;
        if (joined) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const CommandOption* option = find(word);
        if (!option) {
            problems.push_back("unknown option \"" + std::string(word) + "\"");
            // Only the option word is skipped: in "--unknown 3" the 3 is looked up next and
            // reported as well.
            continue;
        }
        if (option->isFlag() && joined) {
            problems.push_back(std::string(option->name) + " takes no value");
            continue;
        }
        if (!option->isFlag() && !joined) {
            if (i + 1 == words.size()) {
                problems.push_back(std::string(option->name) + " needs a value");
                continue;
            }
            // The next word is taken whatever it looks like, even if it starts with dashes, and
            // the extra increment keeps it from being read as an option.
            value = words[++i];
        }
        std::string problem = take(*option, value);
        if (problem.empty())
            given_.emplace_back(option->name);
        else
            problems.push_back(std::move(problem));
    }
    // Compared with the size at entry because the caller's list may already hold problems.
    return problems.size() == before;
}

bool CommandLine::given(std::string_view name) const {
    return std::find(given_.begin(), given_.end(), name) != given_.end();
}

std::string CommandLine::help() const {
    std::string out;
    for (const CommandOption& o : options_) {
        out += "  " + std::string(o.name) + takesText(o) + "  " + o.help;
        if (o.bounded()) out += " (" + boundsText(o) + ")";
        out += '\n';
    }
    return out;
}

const CommandOption* CommandLine::find(std::string_view name) const {
    for (const CommandOption& o : options_)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace busline
