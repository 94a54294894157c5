/*
 * Keeps a list of named measurements, filled through addRatio while other files' namespace-scope
 * constants are initialised, and runs them from main. Nothing is measured at registration: main
 * sorts the list, skips names the filter rules out, and calls each remaining function as it prints
 * its line. Those functions can time their work with secondsPerCall.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "Ratio.h"

namespace busline::bench {

namespace {
struct Entry {
    std::string name;
    std::function<double()> measure;
    RunOrder order;
};
// A local static is built on first use, so registrations from other files work whatever order
// their initialisers run in.
std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    return all;
}
}  // namespace

bool addRatio(std::string name, std::function<double()> measure, RunOrder order) {
    entries().push_back({std::move(name), std::move(measure), order});
    return true;
}

// Averages within a round, then keeps the fastest round, as interruptions only add time. Both
// counts must be at least 1.
double secondsPerCall(const std::function<void()>& work, int calls, int rounds) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / calls);
    }
    return best;
}

}  // namespace busline::bench

// busline_bench [--filter NAME]: runs every benchmark, or those whose name
// contains NAME.
int main(int argc, char** argv) {
    std::string filter;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--filter" && i + 1 < argc) {
            filter = argv[++i];
        } else {
            // A --filter with no name after it also ends here.
            std::fprintf(stderr, "usage: busline_bench [--filter NAME]\n");
            return 2;
        }
    }
    auto& all = busline::bench::entries();
    // Those that run before the others first, then by name.
    auto key = [](const auto& e) {
        // False sorts before true, hence the != to put BeforeTheOthers first.
        return std::make_tuple(e.order != busline::bench::RunOrder::BeforeTheOthers, e.name);
    };
    std::sort(all.begin(), all.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
    int ran = 0;
    for (auto& e : all) {
        if (e.name.find(filter) == std::string::npos) continue;
        ++ran;
        std::printf("%s %.2f\n", e.name.c_str(), e.measure());
        // Finished figures survive if a later measurement throws, which nothing here catches.
        std::fflush(stdout);
    }
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark name contains \"%s\"\n", filter.c_str());
        return 1;
    }
    return 0;
}
