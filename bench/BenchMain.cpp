#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Ratio.h"

namespace busline::bench {

namespace {
struct Entry {
    std::string name;
    std::function<double()> measure;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    return all;
}
}  // namespace

bool addRatio(std::string name, std::function<double()> measure) {
    entries().push_back({std::move(name), std::move(measure)});
    return true;
}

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

int main() {
    auto& all = busline::bench::entries();
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (auto& e : all) {
        std::printf("%s %.2f\n", e.name.c_str(), e.measure());
        std::fflush(stdout);
    }
    return 0;
}
