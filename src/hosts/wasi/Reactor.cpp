// The game as a WASI reactor: the host (busline.mjs under Node, the browser
// next) owns the loop and calls these entry points, since a module's own
// main loop could never hand the browser its frame back.
//
//   busline_start()          reads the command line from WASI's arguments and
//                            starts the run; 1 when frames are to follow, 0
//                            when the run is already over
//   busline_frame(seconds)   one frame; 1 while the run goes on. Headless
//                            runs step their fixed frame, whatever the host's
//                            seconds, so they play as on the desktop; a run
//                            the host plays steps the real seconds it passes
//   busline_input(kind, code, value)  an input event of the host's player
//                            (HostInput.h); 0 when it is not one
//   busline_close()          ends the run, prints its closing line, returns
//                            the exit status
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/HeadlessLevel.h"
#include "game/Fnv1a.h"
#include "game/Game.h"
#include "game/GameContent.h"
#include "recording/Replay.h"
#include "recording/ReplayInput.h"
#include "hosts/wasi/Arguments.h"
#include "hosts/wasi/HostInput.h"
#include "platform/services/CommandLine.h"

namespace busline::wasi {

namespace {

class Session {
  public:
    virtual ~Session() = default;
    virtual bool start() = 0;
    virtual bool frame(double realSeconds) = 0;
    virtual int finish() = 0;
};

// `play --headless`: one level, told and closed as on the desktop.
class LevelSession : public Session {
  public:
    explicit LevelSession(const app::LevelPlayOptions& o) : level_(o) {}
    bool start() override { return level_.start(); }
    bool frame(double) override { return level_.frame(); }
    int finish() override { return level_.finish(); }

  private:
    app::HeadlessLevel level_;
};

// `replay FILE`: the recording played back to its recorded state.
class ReplaySession : public Session {
  public:
    ReplaySession(std::string file, std::string content)
        : file_(std::move(file)), content_(GameContent::locate(content)) {}

    bool start() override {
        recording_ = Replay::load(file_, content_, problem_);
        if (!recording_) return false;
        game_ = std::make_unique<Game>(Replay::options(*recording_, content_));
        for (const std::string& p : game_->problems()) std::cerr << p << '\n';
        input_ = std::make_unique<ReplayInput>(recording_->polls, file_);
        game_->setInput(input_.get());
        game_->start();
        return going();
    }
    bool frame(double) override {
        if (going()) game_->frame();
        return going();
    }
    int finish() override {
        if (game_) {
            if (problem_.empty()) problem_ = input_->problem();
            if (problem_.empty() && game_->stateHash() != recording_->finalHash)
                problem_ = file_ + ": the replay ended in another state (hash " +
                           Fnv1a::hex(game_->stateHash()) + ") than the recorded run (hash " +
                           Fnv1a::hex(recording_->finalHash) + ")";
        }
        if (!problem_.empty()) std::cerr << problem_ << '\n';
        if (game_) std::cout << game_->closingLine() << '\n';
        return problem_.empty() ? 0 : 1;
    }

  private:
    bool going() const { return !input_->finished() && input_->problem().empty(); }

    std::string file_;
    std::string content_;
    std::string problem_;
    std::optional<Recording> recording_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<ReplayInput> input_;
};

// `play` without --headless: the game from its launch scene, played by the
// host's input events at the host's pace, until the host closes it.
class HostSession : public Session {
  public:
    explicit HostSession(const app::LevelPlayOptions& o) : game_(options(o)) {}

    bool start() override {
        for (const std::string& p : game_.problems()) std::cerr << p << '\n';
        game_.setInput(&input_);
        game_.start();
        return true;
    }
    bool frame(double realSeconds) override {
        game_.engine().stepFrame(realSeconds);
        return true;
    }
    int finish() override {
        std::cout << game_.closingLine() << '\n';
        return 0;
    }
    HostInput& input() { return input_; }

  private:
    static GameOptions options(const app::LevelPlayOptions& o) {
        GameOptions g;
        g.content = GameContent::locate(o.content);
        return g;
    }

    Game game_;
    HostInput input_;
};

std::unique_ptr<Session> session;
HostSession* hostSession = nullptr;
int exitStatus = 0;

std::unique_ptr<Session> sessionFor(const Arguments& a) {
    if (a.command == Arguments::Command::Replay)
        return std::make_unique<ReplaySession>(a.replayFile, a.play.content);
    if (a.play.headless) return std::make_unique<LevelSession>(a.play);
    auto host = std::make_unique<HostSession>(a.play);
    hostSession = host.get();
    return host;
}

}  // namespace

}  // namespace busline::wasi

using namespace busline::wasi;

extern "C" {

__attribute__((export_name("busline_start"))) int busline_start() {
    std::vector<std::string> args = busline::wasiArguments();
    if (!args.empty()) args.erase(args.begin());
    std::string problem;
    const std::optional<Arguments> arguments = readArguments(args, problem);
    if (!arguments) {
        std::cerr << problem << '\n';
        exitStatus = 2;
        return 0;
    }
    session = sessionFor(*arguments);
    return session->start() ? 1 : 0;
}

__attribute__((export_name("busline_frame"))) int busline_frame(double realSeconds) {
    return session && session->frame(realSeconds) ? 1 : 0;
}

__attribute__((export_name("busline_input"))) int busline_input(int kind, int code, float value) {
    return hostSession && hostSession->input().event(kind, code, value) ? 1 : 0;
}

__attribute__((export_name("busline_close"))) int busline_close() {
    if (session) exitStatus = session->finish();
    session.reset();
    hostSession = nullptr;
    std::cout.flush();
    std::fflush(nullptr);
    return exitStatus;
}

}  // extern "C"
