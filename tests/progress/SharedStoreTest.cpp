// Two games on one stored player, each in its own process, both opened on
// the same progress before either saves: whatever order their saves come
// in, both games' points count, no counter goes down, no bus is taken away,
// and the last choice stands. A reader opening the file after every save
// sees each state in between.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/services/SettingsStore.h"
#include "progress/Progress.h"

namespace busline {
namespace {

namespace fs = std::filesystem;

// A game in a child process on the store at `file`: it opens the store
// when made, then does what it is told, one line at a time, and answers
// "ok" or "failed" to each. The parent drives the order of the saves.
class GameProcess {
  public:
    explicit GameProcess(const fs::path& file) {
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) std::abort();
        pid_ = fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            close(toChild[1]);
            close(toParent[0]);
            serve(file, fdopen(toChild[0], "r"), fdopen(toParent[1], "w"));
        }
        close(toChild[0]);
        close(toParent[1]);
        commands_ = fdopen(toChild[1], "w");
        answers_ = fdopen(toParent[0], "r");
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() {
        std::fclose(commands_);
        std::fclose(answers_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

    bool tell(const std::string& command) {
        std::fprintf(commands_, "%s\n", command.c_str());
        std::fflush(commands_);
        char answer[16] = {};
        return std::fgets(answer, sizeof answer, answers_) && std::string(answer) == "ok\n";
    }

  private:
    [[noreturn]] static void serve(const fs::path& file, FILE* in, FILE* out) {
        SettingsStore store(file);
        store.setMergeRules(progress::mergeRuleOf);
        char verb[16], key[64];
        long long value = 0;
        char line[256];
        while (std::fgets(line, sizeof line, in)) {
            bool ok = true;
            const int fields = std::sscanf(line, "%15s %63s %lld", verb, key, &value);
            if (fields == 3 && std::string(verb) == "set")
                store.set(key, int32_t(value));
            else if (fields == 3 && std::string(verb) == "add")
                store.set(key, progress::addPoints(store.get(key), int32_t(value)));
            else if (fields >= 1 && std::string(verb) == "save")
                ok = store.save();
            else
                ok = false;
            std::fputs(ok ? "ok\n" : "failed\n", out);
            std::fflush(out);
        }
        _exit(0);
    }

    pid_t pid_ = -1;
    FILE* commands_ = nullptr;
    FILE* answers_ = nullptr;
};

using Values = std::map<std::string, int32_t>;

// One game's save: what it changes first, then what a reader must see.
struct Save {
    char game;  // 'A' or 'B'
    std::vector<std::string> changes;
    Values seen;
};

struct Order {
    const char* name;
    std::vector<Save> saves;
};

// Both games start on Points 200, Level1 2, level 1. A completes level 1
// (+100, Level1 to 3) and buys nothing; B, started before bus 1 was bought,
// writes it as not owned (as the menu does for a key it has not seen), buys
// bus 2 and chooses level 7.
const std::vector<std::string> kGameA = {"add Points 100", "set Level1 3", "set level 4",
                                         "set Bus1IsUnlock 1"};
const std::vector<std::string> kGameB = {"add Points 150", "set Level1 2", "set level 7",
                                         "set Bus1IsUnlock 0", "set Bus2IsUnlock 1"};

class SharedStore : public testing::TestWithParam<Order> {
  protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() /
               ("busline-shared-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SettingsStore store(file());
        store.set("Points", 200);
        store.set("Level1", 2);
        store.set("level", 1);
        ASSERT_TRUE(store.save());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / "settings.db"; }

    fs::path dir_;
};

TEST_P(SharedStore, EverySaveMergesWithWhatTheOtherGameSaved) {
    GameProcess a(file()), b(file());
    // Both have read the store before either saves.
    ASSERT_TRUE(a.tell("set opened 1"));
    ASSERT_TRUE(b.tell("set opened 1"));
    for (const Save& save : GetParam().saves) {
        GameProcess& game = save.game == 'A' ? a : b;
        for (const std::string& change : save.changes) ASSERT_TRUE(game.tell(change)) << change;
        ASSERT_TRUE(game.tell("save"));
        const SettingsStore reader(file());
        EXPECT_TRUE(reader.messages().empty());
        for (const auto& [key, value] : save.seen)
            EXPECT_EQ(reader.get(key), value) << "\"" << key << "\" after a save of game "
                                              << save.game;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SharedStore,
    testing::Values(
        Order{"AThenB",
              {{'A', kGameA, {{"Points", 300}, {"Level1", 3}, {"level", 4}, {"Bus1IsUnlock", 1}}},
               {'B',
                kGameB,
                {{"Points", 450},
                 {"Level1", 3},
                 {"level", 7},
                 {"Bus1IsUnlock", 1},
                 {"Bus2IsUnlock", 1}}}}},
        Order{"BThenA",
              {{'B',
                kGameB,
                {{"Points", 350},
                 {"Level1", 2},
                 {"level", 7},
                 {"Bus1IsUnlock", 0},
                 {"Bus2IsUnlock", 1}}},
               {'A',
                kGameA,
                {{"Points", 450},
                 {"Level1", 3},
                 {"level", 4},
                 {"Bus1IsUnlock", 1},
                 {"Bus2IsUnlock", 1}}}}},
        // A saves again after B: its second change is counted once, on top of B's.
        Order{"AAroundB",
              {{'A', kGameA, {{"Points", 300}, {"Level1", 3}}},
               {'B', kGameB, {{"Points", 450}, {"Level1", 3}, {"level", 7}}},
               {'A', {"add Points 50", "set level 5"}, {{"Points", 500}, {"level", 5}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Which keys follow which rule.
TEST(MergeRuleOf, ClassifiesTheStoredKeys) {
    const struct {
        const char* key;
        MergeRule rule;
    } cases[] = {{"Points", MergeRule::kAddChange},   {"Level1", MergeRule::kLargest},
                 {"Level2", MergeRule::kLargest},     {"Level3", MergeRule::kLargest},
                 {"Bus3IsUnlock", MergeRule::kLargest}, {"level", MergeRule::kLastWriter},
                 {"BusNo", MergeRule::kLastWriter},   {"music_on", MergeRule::kLastWriter},
                 {"IsNext", MergeRule::kLastWriter},  {"IsUnlock", MergeRule::kLastWriter}};
    for (const auto& c : cases) EXPECT_EQ(progress::mergeRuleOf(c.key), c.rule) << c.key;
}

}  // namespace
}  // namespace busline
