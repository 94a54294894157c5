// A command's options as one table: each row names an option, what it takes
// and where the value goes, with its bounds and its help line. The native
// program hands the rows to its full command-line library; a host without one
// (the WebAssembly launcher) parses them with parse() below. Nothing throws:
// a word that is not an option, a value missing, malformed or out of bounds
// comes back as a problem naming the option.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace busline {

#if defined(__wasi__)
// The words a WASI host gave the module, the program's name first; none if
// the host gave none it could hand over.
std::vector<std::string> wasiArguments();
#endif

struct CommandOption {
    using Target = std::variant<bool*, int*, long long*, double*, std::string*>;

    const char* name;  // "--level"
    Target target;     // a flag (bool), a whole number, a number or a text
    const char* help = "";
    double least = 0;  // bounds of a number, both included, where most > least
    double most = 0;

    bool isFlag() const { return std::holds_alternative<bool*>(target); }
    bool bounded() const { return most > least; }
};

class CommandLine {
  public:
    explicit CommandLine(std::vector<CommandOption> options) : options_(std::move(options)) {}

    // Sets the targets from `words` ("--level", "3", "--headless", or
    // "--level=3"); false, with the problems, if any word cannot be taken.
    // Which options were given is kept for given().
    bool parse(const std::vector<std::string>& words, std::vector<std::string>& problems);
    bool given(std::string_view name) const;
    // Takes `value` as the option's value; empty if it fits, else why not.
    static std::string take(const CommandOption& option, std::string_view value);

    const std::vector<CommandOption>& options() const { return options_; }
    // One line per option: its name, what it takes and its help.
    std::string help() const;

  private:
    const CommandOption* find(std::string_view name) const;

    std::vector<CommandOption> options_;
    std::vector<std::string> given_;
};

}  // namespace busline
