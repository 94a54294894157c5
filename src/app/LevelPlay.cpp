#include "app/LevelPlay.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/HeadlessLevel.h"
#include "app/StopSignals.h"
#include "platform/services/FileSystem.h"

namespace busline::app {

namespace {

constexpr int kLevels = 40;
// Levels played at once unless told: half the cores, at most this many, as the
// machine is shared.
constexpr unsigned kMostDefaultJobs = 6;
constexpr const char* kOutcomePrefix = "outcome: ";
// The exit status of a level that has no road to drive yet.
constexpr int kExitNoRoad = 2;

}  // namespace

int playLevel(const LevelPlayOptions& o) {
    HeadlessLevel level(o);
    if (level.start())
        while (level.frame()) {
        }
    return level.finish();
}

namespace {

struct Job {
    int level;
    int bus;
    std::string line;  // the child's outcome line
    int status = 0;
    bool ran = false;  // false: a signal stopped the table before it
};

// A child's outcome line in columns: "complete" or "failed (why)", then
// ", game time G s, countdown left L s, stops served N, hash H".
struct TableRow {
    std::string outcome, gameTime, left, stops, rest;
};

std::string between(const std::string& line, const std::string& from, const std::string& to) {
    const size_t a = line.find(from);
    if (a == std::string::npos) return "?";
    const size_t b = line.find(to, a + from.size());
    return line.substr(a + from.size(),
                       b == std::string::npos ? std::string::npos : b - a - from.size());
}

TableRow tableRow(const std::string& line) {
    TableRow row;
    const size_t figures = line.find(", game time ");
    if (figures == std::string::npos) {
        row.outcome = "?";
        row.rest = line;
        return row;
    }
    const std::string head = line.substr(0, figures);
    const bool complete = head == "complete";
    row.outcome = complete ? "complete" : "failed";
    row.gameTime = between(line, ", game time ", ",");
    row.left = between(line, ", countdown left ", ",");
    row.stops = between(line, ", stops served ", ",");
    const std::string hash = between(line, ", hash ", ",");
    row.rest =
        complete ? hash : head.substr(head.find('(') == std::string::npos ? 0 : head.find('('));
    return row;
}

std::string selfPath() {
    const std::string self = files::programFile();
    return self.empty() ? std::string("busline") : self;
}

// Runs one level in a child process (static instances make a process the
// unit of a game) and keeps its outcome line. The child is started directly,
// never through a shell, so no folder name can change what runs.
void runJob(Job& job, const std::string& self, const LevelPlayOptions& o) {
    job.ran = true;
    std::vector<std::string> args = {self,         "play",
                                     "--headless", "--quiet",
                                     "--level",    std::to_string(job.level),
                                     "--bus",      std::to_string(job.bus)};
    if (!o.content.empty()) args.insert(args.end(), {"--content", o.content});
    if (o.blind) args.push_back("--blind");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        job.line = "could not start (no pipe)";
        job.status = 1;
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        job.line = "could not start " + self;
        job.status = 1;
        return;
    }
    FILE* pipe = ::fdopen(out[0], "r");
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), int(buffer.size()), pipe)) {
        std::string line(buffer.data());
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.rfind(kOutcomePrefix, 0) == 0)
            job.line = line.substr(std::string(kOutcomePrefix).size());
    }
    if (pipe)
        std::fclose(pipe);
    else
        ::close(out[0]);
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    job.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1;
    if (job.line.empty())
        job.line = "ended without an outcome (status " + std::to_string(raw) + ")";
}

// A level a person at the keyboard can finish, but not in a moment: a
// completed run that is too short, too long or too close to the countdown's
// end is reported as off pace. Empty when the run is within it.
std::string offPace(const TableRow& row) {
    constexpr double kShortest = 60.0, kLongest = 200.0, kLeastLeft = 60.0;
    const double played = std::strtod(row.gameTime.c_str(), nullptr);
    const double left = std::strtod(row.left.c_str(), nullptr);
    if (played < kShortest) return "(done in under 60 s of game time)";
    if (played > kLongest) return "(took over 200 s of game time)";
    if (left < kLeastLeft) return "(under 60 s left on the countdown)";
    return {};
}

}  // namespace

int playAllLevels(const LevelPlayOptions& o) {
    std::vector<Job> jobs;
    for (int level = 0; level < kLevels; ++level)
        for (int bus = 0; bus < kGarageBuses; ++bus)
            if (!o.oneBus || bus == o.bus) jobs.push_back({level, bus, {}, 0});
    const std::string self = selfPath();
    std::atomic<size_t> nextJob{0};
    std::atomic<size_t> played{0};
    const unsigned workers =
        o.jobs > 0 ? unsigned(o.jobs)
                   : std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostDefaultJobs);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // After a signal no new level starts; the ones running get it
            // too from the terminal, or end on their own.
            for (size_t i = nextJob++; i < jobs.size() && !stopSignal(); i = nextJob++) {
                runJob(jobs[i], self, o);
                ++played;
            }
        });
    for (std::thread& t : pool) t.join();

    int passed = 0, failed = 0;
    std::printf("%-5s %-3s  %-9s %9s %9s %5s  %s\n", "level", "bus", "outcome", "game time",
                "time left", "stops", "why / state hash");
    for (const Job& job : jobs) {
        if (job.status == kExitNoRoad || !job.ran) continue;
        TableRow row = tableRow(job.line);
        bool ok = job.status == 0;
        if (ok && o.paced) {
            if (const std::string why = offPace(row); !why.empty()) {
                row.outcome = "off pace";
                row.rest = why;
                ok = false;
            }
        }
        std::printf("%-5d %-3d  %-9s %9s %9s %5s  %s\n", job.level, job.bus, row.outcome.c_str(),
                    row.gameTime.c_str(), row.left.c_str(), row.stops.c_str(), row.rest.c_str());
        (ok ? passed : failed)++;
    }
    std::vector<int> without;
    for (const Job& job : jobs)
        if (job.status == kExitNoRoad && (without.empty() || without.back() != job.level))
            without.push_back(job.level);
    if (!without.empty()) {
        std::string list;
        for (int level : without) list += (list.empty() ? "" : " ") + std::to_string(level);
        std::printf("levels with no road yet: %s\n", list.c_str());
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    if (const int signal = stopSignal()) {
        std::printf("stopped by %s after %zu of %zu runs\n", signalName(signal).c_str(),
                    played.load(), jobs.size());
        return stoppedStatus(signal);
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace busline::app
