// The engine's per-frame costs against the bare work they wrap:
//   dispatch_N_vs_virtual_loop    a frame of N updating scripts (1,000, 10,000
//                                 and 100,000) against a plain loop of virtual
//                                 calls over the same objects
//   dispatch_per_script_growth    our cost per script at 100,000 against at
//                                 1,000 (flat is 1)
//   dispatch_bare_per_call_growth the same of the plain loop: what the memory
//                                 the objects spread over costs anyway
//   sequences_vs_bare_coroutines  resuming 10,000 waiting timed sequences against
//                                 resuming the same coroutines directly, by hand
//   waiting_sequences_per_frame   a frame of 10,000 sequences waiting on game
//                                 time, five of them due, against the same
//                                 coroutines held by hand in a time-ordered queue
#include <algorithm>
#include <map>
#include <queue>
#include <vector>

#include "Ratio.h"
#include "harness/HeadlessRunner.h"
#include "platform/core/Script.h"

namespace busline::bench {
namespace {

constexpr int kScripts = 10000;

long long counter = 0;

class Ticker : public Script<Ticker> {
  public:
    static void describe(ScriptType<Ticker>&) {}
    void update() override { counter += step; }
    int step = 1;

    TimedSequence Forever() {
        for (;;) {
            co_await nextFrame();
            counter += step;
        }
    }
    TimedSequence Patrol(double first, double period) {
        co_await waitSeconds(first);
        for (;;) {
            counter += step;
            co_await waitSeconds(period);
        }
    }
};

constexpr double kFrame = 0.02;
constexpr int kDuePerFrame = 5;
// Each waits this long between rounds, so kDuePerFrame end in every frame.
constexpr double kPeriod = kFrame * kScripts / kDuePerFrame;

double firstWait(int i) {
    return kFrame * (1 + i / kDuePerFrame);
}

struct DispatchCost {
    double ours = 0.0;  // seconds per frame
    double bare = 0.0;
};

DispatchCost dispatchCost(int scripts) {
    HeadlessRunner run([](ScriptRegistry& r) { r.add<Ticker>("Ticker"); });
    std::vector<Component*> list;
    run.loadScene("Bench", [&](Scene& s) {
        for (int i = 0; i < scripts; ++i)
            list.push_back(&s.createObject("T" + std::to_string(i)).add<Ticker>());
    });
    // About two million calls a measurement, whatever the size.
    const int frames = std::max(20, 2000000 / scripts);
    DispatchCost cost;
    cost.ours = secondsPerCall([&] { run.frames(1); }, frames);
    // The same components, called by a plain loop.
    cost.bare = secondsPerCall(
        [&] {
            for (Component* c : list) c->update();
        },
        frames);
    return cost;
}

const DispatchCost& dispatchAt(int scripts) {
    static std::map<int, DispatchCost> measured;
    auto it = measured.find(scripts);
    if (it == measured.end()) it = measured.emplace(scripts, dispatchCost(scripts)).first;
    return it->second;
}

double sequencesRatio() {
    HeadlessRunner run([](ScriptRegistry& r) { r.add<Ticker>("Ticker"); });
    run.loadScene("Bench", [](Scene& s) {
        for (int i = 0; i < kScripts; ++i)
            s.createObject("T" + std::to_string(i)).add<Ticker>().setEnabled(false);
    });
    for (int i = 0; i < kScripts; ++i) {
        auto& t = run.component<Ticker>("T" + std::to_string(i));
        t.startSequence(t.Forever());
    }
    SequenceScheduler& scheduler = run.engine().sequences();
    unsigned long long frame = run.clock().frame();
    const double ours = secondsPerCall(
        [&] {
            scheduler.setNow(0.0, ++frame);
            scheduler.resumeDue();
        },
        200);

    // The same coroutines, resumed by hand with no scheduler around them.
    const double now = 0.0;
    unsigned long long bareFrame = 0;
    std::vector<TimedSequence::Handle> bare;
    for (int i = 0; i < kScripts; ++i) {
        auto& t = run.component<Ticker>("T" + std::to_string(i));
        TimedSequence::Handle h = t.Forever().release();
        h.promise().now = &now;
        h.promise().frame = &bareFrame;
        h.resume();
        bare.push_back(h);
    }
    const double direct = secondsPerCall(
        [&] {
            ++bareFrame;
            for (auto h : bare) h.resume();
        },
        200);
    for (auto h : bare) h.destroy();
    return ours / direct;
}

double waitingSequencesRatio() {
    HeadlessRunner run([](ScriptRegistry& r) { r.add<Ticker>("Ticker"); });
    run.loadScene("Bench", [](Scene& s) {
        for (int i = 0; i < kScripts; ++i)
            s.createObject("T" + std::to_string(i)).add<Ticker>().setEnabled(false);
    });
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kScripts; ++i)
        tickers.push_back(&run.component<Ticker>("T" + std::to_string(i)));
    SequenceScheduler& scheduler = run.engine().sequences();
    double now = scheduler.now();
    unsigned long long frame = scheduler.frame();
    for (int i = 0; i < kScripts; ++i)
        tickers[size_t(i)]->startSequence(tickers[size_t(i)]->Patrol(firstWait(i), kPeriod));
    const double ours = secondsPerCall(
        [&] {
            now += kFrame;
            scheduler.setNow(now, ++frame);
            scheduler.resumeDue();
        },
        400);

    // The same coroutines in a queue ordered by the time their wait ends.
    using Handle = TimedSequence::Handle;
    struct Due {
        double at;
        Handle h;
        bool operator>(const Due& o) const { return at > o.at; }
    };
    double bareNow = 0.0;
    unsigned long long bareFrame = 0;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue;
    std::vector<Handle> handles;
    for (int i = 0; i < kScripts; ++i) {
        Handle h = tickers[size_t(i)]->Patrol(firstWait(i), kPeriod).release();
        h.promise().now = &bareNow;
        h.promise().frame = &bareFrame;
        h.resume();
        queue.push({h.promise().resumeAt, h});
        handles.push_back(h);
    }
    const double bare = secondsPerCall(
        [&] {
            bareNow += kFrame;
            ++bareFrame;
            while (queue.top().at <= bareNow + 1e-9) {
                const Handle h = queue.top().h;
                queue.pop();
                h.resume();
                queue.push({h.promise().resumeAt, h});
            }
        },
        400);
    for (Handle h : handles) h.destroy();
    return ours / bare;
}

const bool registeredDispatch = [] {
    for (int n : {1000, 10000, 100000})
        addRatio("dispatch_" + std::to_string(n) + "_vs_virtual_loop",
                 [n] { return dispatchAt(n).ours / dispatchAt(n).bare; });
    addRatio("dispatch_per_script_growth",
             [] { return (dispatchAt(100000).ours / 100000) / (dispatchAt(1000).ours / 1000); });
    addRatio("dispatch_bare_per_call_growth",
             [] { return (dispatchAt(100000).bare / 100000) / (dispatchAt(1000).bare / 1000); });
    return true;
}();
const bool registeredSequences = addRatio("sequences_vs_bare_coroutines", sequencesRatio);
const bool registeredWaiting = addRatio("waiting_sequences_per_frame", waitingSequencesRatio);

}  // namespace
}  // namespace busline::bench
