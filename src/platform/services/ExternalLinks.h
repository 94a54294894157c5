// Opening external addresses (store pages, the privacy policy). Addresses are
// settings, looked up by name; only http and https addresses are opened, by
// starting the system's opener directly, never through a shell. Every request
// is recorded so tests can see it; a headless engine records without opening.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace busline {

class DebugLog;

class ExternalLinks {
  public:
    ExternalLinks() = default;
    ExternalLinks(const ExternalLinks&) = delete;
    ExternalLinks& operator=(const ExternalLinks&) = delete;
    ~ExternalLinks();

    void setAddress(std::string name, std::string address);
    std::string address(std::string_view name) const;
    // Reads "name = address" lines; returns the problems found, one per line.
    std::vector<std::string> loadFile(const std::string& path);

    // Opens the address stored under `name`. Unknown names, addresses that
    // are not http or https, and an opener that cannot be started are
    // refused and logged.
    bool openNamed(std::string_view name, DebugLog& log);
    static bool isWebAddress(std::string_view address);

    void setLaunch(bool launch) { launch_ = launch; }
    // The program started with the address ("xdg-open").
    void setOpener(std::string program) { opener_ = std::move(program); }
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    std::map<std::string, std::string, std::less<>> addresses_;
    std::vector<std::string> opened_;
    bool launch_ = false;
    std::string opener_ = "xdg-open";
    std::vector<pid_t> openers_;  // started and not yet reaped

    bool launchOpener(const std::string& address, DebugLog& log);
    void reapOpeners();
};

}  // namespace busline
