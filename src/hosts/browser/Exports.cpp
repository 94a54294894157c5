// The module's exports (BrowserGame.h lists them with what each does): each
// forwards the page's call to the one game, and does nothing before
// busline_start has opened it or after busline_close.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "hosts/browser/BrowserGame.h"
#include "hosts/browser/PageImports.h"
#include "platform/services/CommandLine.h"

namespace busline::browser {

namespace {

// Null until busline_start succeeds and again after busline_close; the exports test it before
// using it, so the page may call them in any order.
std::unique_ptr<BrowserGame> game;
// What busline_state answers before the game starts or after it closes.
const char* const kNoGame = "{\"scene\": \"\"}";

// On false the reason is in problem and game is still null, so the page can call busline_start
// again.
bool startGame(std::string& problem) {
    std::vector<std::string> words = wasiArguments();
    // The first word is the program's name, which readPageArguments does not expect; erasing from
    // an empty vector would be undefined, hence the test.
    if (!words.empty()) words.erase(words.begin());
    const std::optional<PageArguments> arguments = readPageArguments(words, problem);
    if (!arguments) return false;
    BrowserStart start;
    start.arguments = *arguments;
    start.storage = std::make_shared<PageStorage>(pageStorageCalls());
    start.openLink = &openPageLink;
    game = BrowserGame::start(start, problem);
    return game != nullptr;
}

}  // namespace

}  // namespace busline::browser

using busline::browser::game;

#define BUSLINE_EXPORT(name) __attribute__((export_name(name)))

extern "C" {

BUSLINE_EXPORT("busline_start") int busline_start() {
    // A second start while a game is open leaves that game running and reports success.
    if (game) return 1;
    std::string problem;
    if (busline::browser::startGame(problem)) return 1;
    std::cerr << "busline: " << problem << std::endl;
    return 0;
}

BUSLINE_EXPORT("busline_resize")
void busline_resize(int width, int height, float pixelRatio, float insetLeft, float insetTop,
                    float insetRight, float insetBottom) {
    if (game) game->resize(width, height, pixelRatio, insetLeft, insetTop, insetRight, insetBottom);
}

BUSLINE_EXPORT("busline_frame") int busline_frame(double seconds) {
    return game ? game->frame(seconds) : 0;
}

BUSLINE_EXPORT("busline_pointer") void busline_pointer(int phase, int id, float x, float y) {
    if (game) game->pointer(phase, id, x, y);
}

BUSLINE_EXPORT("busline_key") void busline_key(int key, int down, int repeat) {
    if (game) game->key(key, down != 0, repeat != 0);
}

BUSLINE_EXPORT("busline_orientation")
void busline_orientation(float beta, float gamma, float screenAngle) {
    if (game) game->orientation(beta, gamma, screenAngle);
}

BUSLINE_EXPORT("busline_page_hidden") void busline_page_hidden(int hidden) {
    if (game) game->pageHidden(hidden != 0);
}

BUSLINE_EXPORT("busline_back") void busline_back() {
    if (game) game->back();
}

BUSLINE_EXPORT("busline_audio_open") int busline_audio_open(int sampleRate) {
    return game && game->openAudio(sampleRate) ? 1 : 0;
}

BUSLINE_EXPORT("busline_audio") int busline_audio(int frames) {
    // The page gets the address as a plain number, an offset into the module's memory.
    if (game) return int(reinterpret_cast<uintptr_t>(game->pullAudio(frames)));
    static std::vector<float> silence;
    // Two floats a frame plus two spare: 128 frames give 258 zeros, and a count of 0 or less still
    // gives 2, so data() has a real address to return. The vector is static because the page reads
    // it after this call has returned.
    silence.assign(size_t(frames > 0 ? frames : 0) * 2 + 2, 0.0f);
    return int(reinterpret_cast<uintptr_t>(silence.data()));
}

BUSLINE_EXPORT("busline_state") int busline_state() {
    const char* text = game ? game->state().c_str() : busline::browser::kNoGame;
    return int(reinterpret_cast<uintptr_t>(text));
}

BUSLINE_EXPORT("busline_set_quality") void busline_set_quality(int high) {
    if (game) game->suggestQuality(high != 0);
}

BUSLINE_EXPORT("busline_close") void busline_close() {
    // close() runs while the game is still reachable; reset() then turns the other exports into
    // no-ops and lets busline_start open a new game.
    if (game) game->close();
    game.reset();
    std::cout.flush();
    std::fflush(nullptr);
}

}  // extern "C"
