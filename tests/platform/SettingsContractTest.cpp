// The settings store's contract, held by each way of keeping it: the SQLite
// file of the desktop and the blob a host without a file system keeps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>

#include "platform/services/SettingsBlob.h"
#include "platform/services/SettingsStore.h"

namespace busline {
namespace {

namespace fs = std::filesystem;

// The name also becomes the suffix of each test's name, so it has to be unique and made of
// letters, digits or underscores. Calling open again yields another store on the same file, which
// is how the tests reopen one.
struct Backend {
    std::string name;
    std::string fileName;  // the file the store keeps, in the test's folder
    std::function<SettingsStore(const fs::path& file)> open;
};

const Backend kBackends[] = {
    {"SqliteFile", "settings.db",
     [](const fs::path& file) { return SettingsStore(file.string()); }},
    {"Blob", "settings.blob",
     [](const fs::path& file) {
         // Each call makes its own host, so two stores opened on one path share what is in the
         // file and no object in memory.
         return SettingsStore(std::make_shared<FileBlobHost>(file.string()));
     }},
};

class SettingsContractTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised test's name holds a slash, as in "SomeTest/Blob", which would make a
        // nested folder. The process id keeps test processes that run at the same time apart.
        std::string name =
            std::string("busline-contract-") + std::to_string(getpid()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // SetUp leaves out the folder "deeper", so the store has to create it before its first save
    // can work.
    fs::path file() const { return dir_ / "deeper" / GetParam().fileName; }
    SettingsStore open() const { return GetParam().open(file()); }

    fs::path dir_;
};

TEST_P(SettingsContractTest, SavedValuesOfEveryKindSurviveReopenAndUnsavedOnesDoNot) {
    const std::pair<std::string, int32_t> values[] = {
        {"level", 7},
        {"Level", -3},
        {"max", std::numeric_limits<int32_t>::max()},
        {"min", std::numeric_limits<int32_t>::min()},
        {"zero", 0},
        {"with space and \\ and\nnewline", 5},
        {"ünïcode ✓", 9},
        {"", 11},
    };
    {
        SettingsStore store = open();
        for (const auto& [key, value] : values) store.set(key, value);
        ASSERT_TRUE(store.save());
        // Set after the save and dropped when the scope ends, so a store that saved on destruction
        // would fail the check below.
        store.set("unsaved", 1);
        // The streamed front() is evaluated only if the expectation fails, and then the list is
        // not empty.
        EXPECT_TRUE(store.messages().empty()) << store.messages().front();
    }
    SettingsStore reopened = open();
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(reopened.hasKey(key)) << key;
        EXPECT_EQ(reopened.get(key), value) << key;
    }
    EXPECT_FALSE(reopened.hasKey("unsaved"));
    EXPECT_TRUE(reopened.messages().empty()) << reopened.messages().front();
}

TEST_P(SettingsContractTest, APendingValueReachesTheStoreWithTheNextSave) {
    {
        SettingsStore store = open();
        store.set("a", 1);
        ASSERT_TRUE(store.save());
        store.set("a", 2);
        store.set("b", 3);
        ASSERT_TRUE(store.save());
    }
    SettingsStore reopened = open();
    EXPECT_EQ(reopened.get("a"), 2);
    EXPECT_EQ(reopened.get("b"), 3);
}

TEST_P(SettingsContractTest, AForeignOrDamagedStoreIsMovedAsideWithAMessage) {
    // The second sample holds a readable "level 3", so a reader that kept lines before finding the
    // end missing would fail the hasKey check.
    const std::string foreign[] = {
        "not a store at all\n",
        std::string("busline-settings 1\nlevel 3\n"),  // cut before its end line
        std::string("\x89PNG\r\n\x1a\n") + std::string(4096, 'x'),
    };
    int n = 0;
    for (const std::string& bytes : foreign) {
        ++n;
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
        SettingsStore store = open();
        EXPECT_FALSE(store.hasKey("level"));
        ASSERT_EQ(store.messages().size(), 1u) << n;
        EXPECT_NE(store.messages()[0].find("moved it to"), std::string::npos)
            << store.messages()[0];
        // The number is 1 in every round because the round before removed the whole folder, backup
        // included.
        const fs::path backup = file().string() + ".corrupt-1";
        ASSERT_TRUE(fs::exists(backup)) << store.messages()[0];
        std::ifstream in(backup, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
        // The value is the round's number, so a value left from an earlier round could not pass
        // for this one.
        store.set("level", n);
        ASSERT_TRUE(store.save());
        EXPECT_EQ(open().get("level"), n);
        fs::remove_all(file().parent_path());
    }
}

// Two copies of the game on one store (two windows, two browser tabs): each
// save keeps what the other saved under the keys it did not change.
TEST_P(SettingsContractTest, SavesFromTwoCopiesOnOneStoreAreMerged) {
    // Both stores open before either saves, so neither has loaded the other's key. The last save
    // by the first store must still leave "sound" in place, though that store never set it.
    SettingsStore first = open();
    SettingsStore second = open();
    first.set("music", 4);
    ASSERT_TRUE(first.save());
    second.set("sound", 6);
    ASSERT_TRUE(second.save());
    first.set("level", 2);
    ASSERT_TRUE(first.save());
    SettingsStore reopened = open();
    EXPECT_EQ(reopened.get("music"), 4);
    EXPECT_EQ(reopened.get("sound"), 6);
    EXPECT_EQ(reopened.get("level"), 2);
}

TEST_P(SettingsContractTest, AStoreThatCannotBeReachedKeepsValuesInMemoryUntilItCan) {
    // A file where the store's folder should be: nothing can be kept.
    std::ofstream(dir_ / "deeper") << "in the way";
    SettingsStore store = open();
    store.set("level", 5);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.everySaveFailed());
    EXPECT_EQ(store.get("level"), 5);
    fs::remove(dir_ / "deeper");
    // The same object tries the path again on each save, so removing the obstacle is enough and
    // the value set earlier is written now.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(open().get("level"), 5);
    EXPECT_NE(store.messages().back().find("again"), std::string::npos) << store.messages().back();
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsContractTest, testing::ValuesIn(kBackends),
                         [](const auto& info) { return info.param.name; });

// Each byte but the last is replaced in turn by '7', or by '8' where it already is '7', so the
// copy differs from the blob in exactly one byte. A value of 3 would turn into a plausible 7, and
// the decoder has to notice that too.
TEST(SettingsBlobFormat, ABlobChangedAnywhereIsNotReadAsSettings) {
    const settings_blob::Values values = {{"level", 3}, {"music", -1}};
    const std::string blob = settings_blob::encode(values);
    settings_blob::Values read;
    std::string damage;
    ASSERT_TRUE(settings_blob::decode(blob, read, damage)) << damage;
    EXPECT_EQ(read, values);
    for (size_t at = 0; at + 1 < blob.size(); ++at) {
        std::string changed = blob;
        changed[at] = changed[at] == '7' ? '8' : '7';
        // Refilled each round to show that a failed decode leaves the caller's values as they
        // were, with nothing half read in them.
        read = {{"kept", 1}};
        EXPECT_FALSE(settings_blob::decode(changed, read, damage)) << at;
        EXPECT_EQ(read, (settings_blob::Values{{"kept", 1}}));
    }
}

}  // namespace
}  // namespace busline
