#include "platform/services/ExternalLinks.h"

#ifndef __wasi__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/services/DebugLog.h"
#include "platform/services/FileSystem.h"

#ifndef __wasi__
extern char** environ;
#endif

namespace busline {

namespace {

// A links file is a handful of lines; anything bigger is not one.
constexpr size_t kMaxFileBytes = 1u << 20;

std::string trim(std::string s) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower((unsigned char)s[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

ExternalLinks::~ExternalLinks() {
    reapOpeners();
}

#ifdef __wasi__
// WASI starts no processes: the link is logged as not opened, and the host
// (the browser) opens links its own way.
void ExternalLinks::reapOpeners() {}

bool ExternalLinks::launchOpener(const std::string& address, DebugLog& log) {
    log.write("could not start \"" + opener_ + "\" to open " + address +
              ": this build starts no programs");
    return false;
}
#else
// Only the openers this object started are waited for: any other child of
// the process belongs to someone else, who will want its status.
void ExternalLinks::reapOpeners() {
    std::erase_if(openers_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Starts the opener with the address as its only argument; no shell ever
// sees the address.
bool ExternalLinks::launchOpener(const std::string& address, DebugLog& log) {
    reapOpeners();
    std::string program = opener_;
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log.write("could not start \"" + opener_ + "\" to open " + address + ": " +
                  std::strerror(error));
        return false;
    }
    openers_.push_back(pid);
    return true;
}
#endif

void ExternalLinks::setAddress(std::string name, std::string address) {
    addresses_[std::move(name)] = std::move(address);
}

std::string ExternalLinks::address(std::string_view name) const {
    auto it = addresses_.find(name);
    return it == addresses_.end() ? std::string() : it->second;
}

std::vector<std::string> ExternalLinks::loadFile(const std::string& path) {
    std::vector<std::string> problems;
    // A folder, device or FIFO under the name is refused before it is opened.
    if (!files::isRegularFile(path)) {
        problems.push_back("cannot read link settings \"" + path + "\": not a file");
        return problems;
    }
    std::string text;
    std::string problem;
    if (!files::readFile(path, kMaxFileBytes, text, problem)) {
        problems.push_back("cannot read link settings \"" + path + "\" (" + problem + ")");
        return problems;
    }
    size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problems.push_back(path + ":" + std::to_string(number) +
                               ": expected \"name = address\"");
            continue;
        }
        setAddress(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return problems;
}

bool ExternalLinks::isWebAddress(std::string_view address) {
    const size_t prefix = startsWithNoCase(address, "https://")  ? 8
                          : startsWithNoCase(address, "http://") ? 7
                                                                 : 0;
    if (prefix == 0 || address.size() == prefix) return false;
    return std::none_of(address.begin(), address.end(),
                        [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

bool ExternalLinks::openNamed(std::string_view name, DebugLog& log) {
    const std::string target = address(name);
    if (target.empty()) {
        log.write("link \"" + std::string(name) + "\" has no address set");
        return false;
    }
    if (!isWebAddress(target)) {
        log.write("link \"" + std::string(name) +
                  "\" refused: only http and https addresses are opened");
        return false;
    }
    opened_.push_back(target);
    return !launch_ || launchOpener(target, log);
}

}  // namespace busline
