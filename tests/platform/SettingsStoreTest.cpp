/*
 * Exercises a store of named 32-bit integers kept in an SQLite file, from plain use in memory to
 * killed processes, damaged files and paths that cannot be written. The usual path is to set
 * values, save, close the store by leaving a scope, then open a second store on the same file and
 * compare its values and messages. Small helpers work on raw bytes and raw SQL, so files can be
 * spoiled or inspected without the store's help. Where the store may be killed, lose rights or
 * block, it runs in a forked child that is judged by its exit status or signal.
 */
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>

namespace busline {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a caller that depends on
// real content has to check for that.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes can be read back from
    // the next line on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path backupOf(const fs::path& file, int n) {
    fs::path backup = file;
    // The += joins text without a separator, where / would start a new path element: settings.db
    // becomes settings.db.corrupt-1.
    backup += ".corrupt-" + std::to_string(n);
    return backup;
}

// Builds a database by hand, the way another program or an older game could have.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // An ASSERT in a helper returns from the helper alone and the test goes on, so callers check
    // the resulting file where it matters.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Every test gets its own empty folder, named after the test and this process.
class SettingsStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("busline-settings-") + std::to_string(getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        // Suite and test names of parameterised tests hold slashes, as in
        // "Kinds/DamagedStoreTest", and would otherwise spread the folder over several levels.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / "settings.db"; }

    fs::path dir_;
};

// --- Values in memory ---

TEST(SettingsStoreValues, AbsentKeyIsZeroAndUnknown) {
    SettingsStore store = SettingsStore::inMemory();
    // An absent key reads as 0 without an error, so hasKey is needed to tell it from a stored
    // zero.
    EXPECT_EQ(store.get("level"), 0);
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_TRUE(store.entries().empty());
}

TEST(SettingsStoreValues, KeysAreCaseSensitive) {
    SettingsStore store = SettingsStore::inMemory();
    store.set("level", 3);
    store.set("Level", 7);
    EXPECT_EQ(store.get("level"), 3);
    EXPECT_EQ(store.get("Level"), 7);
    EXPECT_TRUE(store.hasKey("level"));
    EXPECT_FALSE(store.hasKey("LEVEL"));
    EXPECT_EQ(store.get("LEVEL"), 0);
}

TEST(SettingsStoreValues, SetReplacesAndZeroIsStillAKey) {
    SettingsStore store = SettingsStore::inMemory();
    store.set("coins", 10);
    store.set("coins", 0);
    EXPECT_EQ(store.get("coins"), 0);
    EXPECT_TRUE(store.hasKey("coins"));
}

TEST(SettingsStoreValues, InMemoryStoreSavesWithoutAFile) {
    SettingsStore store = SettingsStore::inMemory();
    store.set("level", 4);
    // With no file behind it the store counts a save as done, so callers need no special case for
    // it.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(store.get("level"), 4);
    EXPECT_TRUE(store.file().empty());
    EXPECT_TRUE(store.messages().empty());
}

// --- Persistence across runs ---

TEST_F(SettingsStoreTest, SavedValuesSurviveReopen) {
    {
        SettingsStore store(file());
        EXPECT_TRUE(store.messages().empty());
        store.set("level", 3);
        store.set("musicVolume", 80);
        store.set("unlockedBuses", 5);
        ASSERT_TRUE(store.save());
        // The key already has a row from the first save, so this one has to replace the value
        // instead of adding a row.
        store.set("level", 4);
        ASSERT_TRUE(store.save());
    }
    SettingsStore reopened(file());
    EXPECT_TRUE(reopened.messages().empty());
    EXPECT_EQ(reopened.get("level"), 4);
    EXPECT_EQ(reopened.get("musicVolume"), 80);
    EXPECT_EQ(reopened.get("unlockedBuses"), 5);
    EXPECT_TRUE(reopened.hasKey("unlockedBuses"));
}

TEST_F(SettingsStoreTest, ParentFoldersAreCreated) {
    // Two levels are missing here, so creating only the last folder would not be enough.
    const fs::path nested = dir_ / "a" / "b" / "settings.db";
    {
        SettingsStore store(nested);
        store.set("level", 2);
        ASSERT_TRUE(store.save());
        EXPECT_EQ(store.file(), nested);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(SettingsStore(nested).get("level"), 2);
}

TEST_F(SettingsStoreTest, UnsavedValueIsLostOnReopen) {
    {
        SettingsStore store(file());
        store.set("level", 3);
        ASSERT_TRUE(store.save());
        // One key the file lacks and one it already holds: both changes are pending when the store
        // closes, and both must be lost.
        store.set("coins", 99);
        store.set("level", 8);
    }
    SettingsStore reopened(file());
    EXPECT_EQ(reopened.get("level"), 3);
    EXPECT_FALSE(reopened.hasKey("coins"));
}

TEST_F(SettingsStoreTest, PendingValueReachesDiskWithTheNextSave) {
    {
        SettingsStore store(file());
        store.set("coins", 12);
        store.set("level", 2);
        ASSERT_TRUE(store.save());
        // A key that was already saved becomes pending again, so the second save must pick up both
        // this change and the new key.
        store.set("coins", 13);
        store.set("bestTime", 95);
        ASSERT_TRUE(store.save());
    }
    SettingsStore reopened(file());
    EXPECT_EQ(reopened.get("coins"), 13);
    EXPECT_EQ(reopened.get("level"), 2);
    EXPECT_EQ(reopened.get("bestTime"), 95);
}

TEST_F(SettingsStoreTest, ExtremeValuesRoundTrip) {
    // Both ends of the range catch a value that is narrowed or loses its sign on the way through
    // SQLite's 64-bit integers.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    {
        SettingsStore store(file());
        store.set("min", kMin);
        store.set("max", kMax);
        store.set("minusOne", -1);
        store.set("zero", 0);
        ASSERT_TRUE(store.save());
    }
    SettingsStore reopened(file());
    EXPECT_TRUE(reopened.messages().empty());
    EXPECT_EQ(reopened.get("min"), kMin);
    EXPECT_EQ(reopened.get("max"), kMax);
    EXPECT_EQ(reopened.get("minusOne"), -1);
    EXPECT_TRUE(reopened.hasKey("zero"));
}

// Keys are data: quotes, SQL, spaces, non-ASCII and an empty key all come back as written.
TEST_F(SettingsStoreTest, UnusualKeysRoundTrip) {
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "x'); DROP TABLE settings; --", "with space", "Straße", ""};
    {
        SettingsStore store(file());
        // Values start at 1 because get returns 0 for a key it lacks. With i alone, losing the
        // first key would go unnoticed.
        for (size_t i = 0; i < keys.size(); ++i) store.set(keys[i], int32_t(i + 1));
        ASSERT_TRUE(store.save());
    }
    SettingsStore reopened(file());
    EXPECT_TRUE(reopened.messages().empty());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reopened.get(keys[i]), int32_t(i + 1));
}

TEST_F(SettingsStoreTest, EntriesAreSortedAndIncludePendingValues) {
    {
        SettingsStore store(file());
        store.set("level", 2);
        store.set("coins", 7);
        ASSERT_TRUE(store.save());
    }
    SettingsStore reopened(file());
    reopened.set("bestTime", 60);
    // The order is by key and not by time of setting: bestTime was set last and is still unsaved,
    // yet it comes first.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"bestTime", 60}, {"coins", 7}, {"level", 2}};
    EXPECT_EQ(reopened.entries(), expected);
}

// A save writes only what this store changed, so it never undoes what another
// copy (a tool, say) saved to the same file meanwhile.
TEST_F(SettingsStoreTest, SaveWritesOnlyChangedValues) {
    SettingsStore game(file());
    game.set("level", 1);
    ASSERT_TRUE(game.save());
    {
        SettingsStore tool(file());
        tool.set("level", 9);
        ASSERT_TRUE(tool.save());
    }
    // This store still remembers its own level of 1. Only coins has changed since its last save,
    // so writing everything it holds would turn the tool's 9 back into 1.
    game.set("coins", 5);
    ASSERT_TRUE(game.save());
    SettingsStore reopened(file());
    EXPECT_EQ(reopened.get("level"), 9);
    EXPECT_EQ(reopened.get("coins"), 5);
}

TEST_F(SettingsStoreTest, MovedStoreKeepsWorking) {
    SettingsStore original(file());
    // Left unsaved before the move, so the pending change itself has to travel with the store and
    // be written by the save below.
    original.set("level", 6);
    SettingsStore moved = std::move(original);
    moved.set("coins", 2);
    ASSERT_TRUE(moved.save());
    SettingsStore assigned = SettingsStore::inMemory();
    // Assigning over an in-memory store must replace its lack of a file as well as its values.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.file(), file());
    EXPECT_EQ(assigned.get("level"), 6);
    SettingsStore reopened(file());
    EXPECT_EQ(reopened.get("level"), 6);
    EXPECT_EQ(reopened.get("coins"), 2);
}

// --- Crash safety ---

std::string queryText(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, sql,
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                // Any other result would make SQLite stop the query with an error.
                return 0;
            },
            &result, nullptr);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths. Closing a null one does nothing.
    sqlite3_close(db);
    return result;
}

// The write-ahead log is what lets a save that died halfway leave the earlier ones intact.
TEST_F(SettingsStoreTest, FileIsKeptInWriteAheadLogMode) {
    {
        SettingsStore store(file());
        store.set("level", 1);
        ASSERT_TRUE(store.save());
    }
    // The log mode is recorded in the database file, so a new connection sees what the store left
    // there. The query below reads the row by raw SQL, which ties this test to the names of the
    // table and its columns.
    EXPECT_EQ(queryText(file(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(queryText(file(), "SELECT value FROM settings WHERE key = 'level'"), "1");
}

// Ends the child's loop if the kill never comes. The child then exits with 0, and the caller
// reports that it was not killed.
constexpr int32_t kBurstLimit = 10'000'000;

// A pipe may deliver fewer bytes than asked for, so this reads on until the integer is whole.
// False means the end of the pipe or an error, and the value may then be partly overwritten, which
// is why callers copy it only after true.
bool readValue(int fd, int32_t& value) {
    char* out = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = read(fd, out + got, sizeof value - got);
        // A signal can interrupt the call before any byte arrives, which is no reason to give up.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// The child saves an ever-growing counter and reports each save that returned.
[[noreturn]] void saveBurst(const fs::path& file, int ackFd) {
    // Counting goes on from the stored value, so the numbers keep rising over several bursts on
    // one file.
    SettingsStore store(file);
    // _exit skips the exit handlers and buffered output inherited from the test process. Its codes
    // tell the failures apart: 2 for a message on opening, 3 for a failed save, 4 for a failed
    // report.
    if (!store.messages().empty()) _exit(2);
    for (int32_t value = store.get("counter") + 1; value < kBurstLimit; ++value) {
        store.set("counter", value);
        if (!store.save()) _exit(3);
        // The report is sent after save has returned, so a number in the pipe stands for a save
        // that was completed. Sending it earlier would make the test's lower bound wrong.
        if (write(ackFd, &value, sizeof value) != sizeof value) _exit(4);
    }
    _exit(0);
}

// If the pipe or the fork fails, status stays 0, which reads as a normal exit, so the caller's
// check for a kill fails.
struct Burst {
    int32_t lastAcknowledged = 0;
    int status = 0;
};

// Lets the child acknowledge `acksBeforeKill` saves, then kills it wherever it is.
Burst killMidBurst(const fs::path& file, int acksBeforeKill) {
    Burst burst;
    int fds[2];
    if (pipe(fds) != 0) return burst;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        saveBurst(file, fds[1]);
    }
    // While the parent holds a writing end, the pipe never reports its end, and the loop that
    // drains it after the kill would wait for ever.
    close(fds[1]);
    int32_t value = 0;
    for (int acks = 0; pid > 0 && acks < acksBeforeKill && readValue(fds[0], value); ++acks) {
        burst.lastAcknowledged = value;
    }
    // SIGKILL cannot be caught, so the store's destructor has no chance to tidy up, wherever in a
    // save the child happens to be.
    if (pid > 0) kill(pid, SIGKILL);
    // Acknowledgements sent just before the kill are still in the pipe.
    while (pid > 0 && readValue(fds[0], value)) burst.lastAcknowledged = value;
    close(fds[0]);
    // Collects the dead child and fills in the status that shows which signal ended it.
    if (pid > 0) waitpid(pid, &burst.status, 0);
    return burst;
}

TEST_F(SettingsStoreTest, ProcessKilledMidSaveKeepsEveryAcknowledgedSave) {
    int32_t previous = 0;
    // The three bursts run on the same file, so the later ones also start from a store whose last
    // user was killed.
    for (int acksBeforeKill : {20, 35, 50}) {
        const Burst burst = killMidBurst(file(), acksBeforeKill);
        ASSERT_TRUE(WIFSIGNALED(burst.status) && WTERMSIG(burst.status) == SIGKILL)
            << "the child stopped on its own with status " << burst.status;
        // The child starts one above the stored counter. If that was 58, its first report is 59
        // and its 35th is 93, which is 58 + 35.
        ASSERT_GE(burst.lastAcknowledged, previous + acksBeforeKill);

        SettingsStore reopened(file());
        EXPECT_TRUE(reopened.messages().empty());
        EXPECT_FALSE(fs::exists(backupOf(file(), 1)));
        // At most the one save in flight when the kill came may have landed unacknowledged.
        const int32_t counter = reopened.get("counter");
        // Below this bound a reported save was lost. Above the next one, the store would hold a
        // value the child had not yet reached.
        EXPECT_GE(counter, burst.lastAcknowledged);
        EXPECT_LE(counter, burst.lastAcknowledged + 1);
        // This takes the stored counter and not the last report, since the next child counts on
        // from what is in the file.
        previous = counter;
    }
}

// --- Files that are not our store ---

struct DamagedFile {
    const char* name;
    void (*make)(const fs::path& file);
};

void randomBytes(const fs::path& file) {
    // The fixed seed gives the same 3000 bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(3000, '\0');
    for (char& c : bytes) c = char(random() & 0xff);
    writeBytes(file, bytes);
}

void textFile(const fs::path& file) {
    writeBytes(file, "level=3\ncoins=12\n");
}

void foreignDatabase(const fs::path& file) {
    // A sound SQLite database, but with someone else's table and none of ours.
    runSql(file,
           "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 3);");
}

void unknownVersion(const fs::path& file) {
    // The table is as expected and only the version number differs from the 1 used in the other
    // samples. Such a file is moved aside whole, even though its row could be read.
    runSql(file,
           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO settings VALUES('level', 3); PRAGMA user_version = 99;");
}

void wrongColumns(const fs::path& file) {
    // The version and the table's name match, so only a check of the columns can tell this file
    // apart.
    runSql(file, "CREATE TABLE settings(key TEXT, value TEXT); PRAGMA user_version = 1;");
}

void extraTable(const fs::path& file) {
    runSql(file,
           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "CREATE TABLE scores(name TEXT); PRAGMA user_version = 1;");
}

constexpr const char* kOurTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
    "INSERT INTO settings VALUES('Points', 200), ('Level1', 3);";

// Wipes every other row whenever one is written: one save would lose all progress.
void wipingTrigger(const fs::path& file) {
    // The joined string is a temporary that lives until runSql returns, so passing its c_str() is
    // valid here.
    runSql(file, (std::string(kOurTable) +
                  "CREATE TRIGGER wipe AFTER UPDATE ON settings BEGIN "
                  "DELETE FROM settings WHERE key <> new.key; END; PRAGMA user_version = 1;")
                     .c_str());
}

void viewBeside(const fs::path& file) {
    // The view changes no data, yet the file is still expected to be moved aside.
    runSql(file, (std::string(kOurTable) +
                  "CREATE VIEW rich AS SELECT * FROM settings WHERE value > 100;"
                  "PRAGMA user_version = 1;")
                     .c_str());
}

void indexOfOurOwn(const fs::path& file) {
    // The TEXT primary key already brings an index that SQLite makes itself. This additional one,
    // created by name, is what makes the file foreign.
    runSql(file, (std::string(kOurTable) +
                  "CREATE INDEX by_value ON settings(value); PRAGMA user_version = 1;")
                     .c_str());
}

void valueOutOfRange(const fs::path& file) {
    // 4294967296 is 2 to the power of 32, so cutting it to 32 bits would quietly give 0 coins. The
    // level row beside it is fine and shows that the others still load.
    runSql(file,
           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO settings VALUES('level', 3), ('coins', 4294967296);"
           "PRAGMA user_version = 1;");
}

void textValue(const fs::path& file) {
    // An INTEGER column in SQLite still accepts text it cannot convert, so 'high' is stored as
    // text and has to be caught on reading.
    runSql(file,
           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "INSERT INTO settings VALUES('level', 'high'); PRAGMA user_version = 1;");
}

// A real store with many stops, closed, and one of its pages replaced by
// garbage, as a failing disk might leave it.
void overwritePage(const fs::path& file, const char* pageQuery) {
    {
        // The scope closes the store before its bytes are read, because SQLite folds the log into
        // the main file when the last connection closes.
        SettingsStore store(file);
        for (int i = 0; i < 600; ++i) store.set("stop" + std::to_string(i), i);
        ASSERT_TRUE(store.save());
    }
    // queryText gives an empty string on failure, for which stoul throws, so a failed query ends
    // the test here instead of damaging the wrong bytes.
    const size_t pageSize = std::stoul(queryText(file, "PRAGMA page_size"));
    const size_t page = std::stoul(queryText(file, pageQuery));
    std::string bytes = readBytes(file);
    ASSERT_GE(bytes.size(), page * pageSize);
    // SQLite counts pages from 1, so with pages of 4096 bytes, page 3 covers bytes 8192 to 12287.
    // Page 1 holds the file header and the schema, so both stay readable and the damage shows only
    // further in.
    std::fill_n(bytes.begin() + long((page - 1) * pageSize), pageSize, '\xAB');
    writeBytes(file, bytes);
}

void overwrittenTablePage(const fs::path& file) {
    overwritePage(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'settings'");
}

// Reading the values never touches the key index; only the integrity check finds this.
void overwrittenIndexPage(const fs::path& file) {
    overwritePage(file, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'");
}

// The fixture is already a testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class DamagedStoreTest : public SettingsStoreTest,
                         public testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndReplacedByAFreshStore) {
    GetParam().make(file());
    // Taken before the store sees the file, so the backup can be compared with it byte by byte.
    const std::string original = readBytes(file());
    // Catches a sample that could not be made, as a failed ASSERT inside its helper does not stop
    // this test.
    ASSERT_FALSE(original.empty());
    {
        SettingsStore store(file());
        ASSERT_EQ(store.messages().size(), 1u);
        const std::string& message = store.messages()[0];
        EXPECT_NE(message.find(file().string()), std::string::npos) << message;
        EXPECT_NE(message.find(backupOf(file(), 1).string()), std::string::npos) << message;
        EXPECT_TRUE(store.entries().empty());
        store.set("level", 5);
        ASSERT_TRUE(store.save());
    }
    // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure output.
    EXPECT_TRUE(readBytes(backupOf(file(), 1)) == original) << "the backup differs from the file";
    SettingsStore reopened(file());
    EXPECT_TRUE(reopened.messages().empty());
    EXPECT_EQ(reopened.entries(), (std::vector<std::pair<std::string, int32_t>>{{"level", 5}}));
    // A second backup would mean that the store did not recognise the fresh file it had made
    // itself.
    EXPECT_FALSE(fs::exists(backupOf(file(), 2)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest,
                         testing::Values(DamagedFile{"RandomBytes", randomBytes},
                                         DamagedFile{"TextFile", textFile},
                                         DamagedFile{"ForeignDatabase", foreignDatabase},
                                         DamagedFile{"UnknownVersion", unknownVersion},
                                         DamagedFile{"WrongColumns", wrongColumns},
                                         DamagedFile{"ExtraTable", extraTable},
                                         DamagedFile{"WipingTrigger", wipingTrigger},
                                         DamagedFile{"View", viewBeside},
                                         DamagedFile{"ExtraIndex", indexOfOurOwn},
                                         DamagedFile{"OverwrittenTablePage", overwrittenTablePage},
                                         DamagedFile{"OverwrittenIndexPage", overwrittenIndexPage}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row the game cannot read costs that row only, reported by its key; the
// file stays where it is and the others load.
TEST_F(SettingsStoreTest, UnreadableRowIsSkippedAndTheOthersLoad) {
    for (auto make : {valueOutOfRange, textValue}) {
        // The samples create their table anew, which would fail on the file of the previous round.
        // That round's store is already closed, since it lives inside the loop body.
        fs::remove(file());
        make(file());
        SettingsStore store(file());
        ASSERT_EQ(store.messages().size(), 1u);
        const std::string& message = store.messages()[0];
        EXPECT_NE(message.find(file().string()), std::string::npos) << message;
        // The text sample spoils "level" and the other one "coins", so the expected key depends on
        // which function made the file.
        EXPECT_NE(message.find(make == textValue ? "\"level\"" : "\"coins\""), std::string::npos)
            << message;
        EXPECT_FALSE(fs::exists(backupOf(file(), 1)));
        if (make == valueOutOfRange) {
            EXPECT_EQ(store.entries(),
                      (std::vector<std::pair<std::string, int32_t>>{{"level", 3}}));
        } else {
            EXPECT_TRUE(store.entries().empty());
        }
        // In the text round this key is the one whose row could not be read, so setting it anew
        // must be able to replace that row.
        store.set("level", 5);
        EXPECT_TRUE(store.save());
    }
}

// ANALYZE leaves SQLite's own statistics table beside ours.
TEST_F(SettingsStoreTest, AnalyzedStoreIsStillOurs) {
    {
        SettingsStore store(file());
        store.set("Level1", 4);
        ASSERT_TRUE(store.save());
    }
    runSql(file(), "ANALYZE;");
    // Makes sure the statistics table is really there, without which the rest would pass and prove
    // nothing.
    ASSERT_EQ(queryText(file(), "SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_stat1'"),
              "1");
    SettingsStore store(file());
    EXPECT_TRUE(store.messages().empty()) << store.messages()[0];
    EXPECT_EQ(store.get("Level1"), 4);
    EXPECT_FALSE(fs::exists(backupOf(file(), 1)));
}

// Runs `body` where the store's folder and file cannot be written: as a
// user without rights to them (root ignores permissions, so a child process
// drops to "nobody"). The child's exit status is the body's verdict.
template <typename Body>
void inReadOnlyFolder(const fs::path& dir, Body body) {
    // Asked before the fork, since the child needs to give up its user only when it runs as root.
    const bool root = geteuid() == 0;
    // Nobody may write, but everyone may list and enter the folder, so the changed user in the
    // child can still reach the file.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Has a code of its own, so a failed change of user is not mistaken for a body that
        // returned false.
        if (root && setuid(65534) != 0) _exit(3);
        // The body runs in the child, where neither gtest failures nor changes to captured
        // variables would reach the parent. It therefore answers with a bool that becomes the exit
        // status.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Given back before the verdict is checked, as TearDown could not empty the folder without the
    // right to write to it.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(SettingsStoreTest, StoreInAReadOnlyFolderIsLoadedAndSaysProgressIsNotKept) {
    {
        SettingsStore store(file());
        store.set("Level1", 4);
        ASSERT_TRUE(store.save());
    }
    // A folder without write permission does not stop writes to a file already in it, so the file
    // needs its own.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = readBytes(file());
    inReadOnlyFolder(dir_, [&] {
        SettingsStore store(file());
        const bool loaded = store.get("Level1") == 4 && store.messages().size() == 1 &&
                            store.messages()[0].find("will not be kept") != std::string::npos;
        store.set("Level1", 5);
        // Saving twice shows that later failures add no message to the one given on opening.
        const bool refused = !store.save() && !store.save() && store.messages().size() == 1;
        if (!loaded || !refused)
            for (const std::string& m : store.messages()) std::fprintf(stderr, "%s\n", m.c_str());
        return loaded && refused && store.everySaveFailed();
    });
    EXPECT_EQ(readBytes(file()), before);
}

TEST_F(SettingsStoreTest, EachDamagedFileGetsItsOwnBackup) {
    writeBytes(file(), "first damaged file");
    // The temporary store closes at the end of the line and leaves a fresh database at the path,
    // which the next write damages again.
    EXPECT_EQ(SettingsStore(file()).messages().size(), 1u);
    writeBytes(file(), "second damaged file");
    const SettingsStore store(file());
    ASSERT_EQ(store.messages().size(), 1u);
    // Number 1 is taken by the first backup, so the second must count on instead of replacing it.
    EXPECT_NE(store.messages()[0].find(backupOf(file(), 2).string()), std::string::npos);
    EXPECT_EQ(readBytes(backupOf(file(), 1)), "first damaged file");
    EXPECT_EQ(readBytes(backupOf(file(), 2)), "second damaged file");
}

// Unfinished writes next to a damaged file go with it: the fresh store must not replay them.
TEST_F(SettingsStoreTest, DamagedFileTakesItsWriteAheadLogAlong) {
    fs::path wal = file();
    // This is the name SQLite gives the log of a database, so a new database at the same path
    // would find this one beside it.
    wal += "-wal";
    writeBytes(file(), "not a database");
    writeBytes(wal, "leftover log of the damaged file");
    {
        SettingsStore store(file());
        ASSERT_EQ(store.messages().size(), 1u);
        store.set("level", 1);
        ASSERT_TRUE(store.save());
    }
    // The log follows the backup's name, giving settings.db.corrupt-1-wal, so SQLite would still
    // pair the two.
    fs::path backupWal = backupOf(file(), 1);
    backupWal += "-wal";
    EXPECT_EQ(readBytes(backupWal), "leftover log of the damaged file");
    SettingsStore reopened(file());
    EXPECT_TRUE(reopened.messages().empty());
    EXPECT_EQ(reopened.get("level"), 1);
}

// --- Files that cannot be reached ---

TEST_F(SettingsStoreTest, UncreatablePathFailsSaveUntilItIsFixed) {
    // A regular file stands where the store needs a folder, so neither the folder nor the database
    // can be created.
    const fs::path blocker = dir_ / "file.txt";
    writeBytes(blocker, "in the way");
    const fs::path target = blocker / "settings.db";
    SettingsStore store(target);
    ASSERT_EQ(store.messages().size(), 1u);
    EXPECT_NE(store.messages().back().find(blocker.string()), std::string::npos);
    store.set("level", 7);
    store.set("music_on", 1);
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    EXPECT_EQ(store.messages().size(), 1u) << "a failing save is reported once";
    EXPECT_TRUE(store.everySaveFailed());
    EXPECT_EQ(store.get("level"), 7);
    EXPECT_EQ(readBytes(blocker), "in the way");

    // Once the folder exists, holding a store from elsewhere, the file's
    // values stay: this run set its own without ever seeing them. Keys the
    // file lacks are written.
    fs::remove(blocker);
    {
        SettingsStore other(target);
        other.set("level", 1);
        other.set("coins", 4);
        ASSERT_TRUE(other.save());
    }
    // The file already holds level 1, so the 7 set without seeing it gives way. The coins are
    // loaded from the file, and music_on, which it lacks, is added.
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.everySaveFailed());
    EXPECT_EQ(store.get("level"), 1);
    EXPECT_EQ(store.get("coins"), 4);
    // The first message dates from opening, the second names the key whose value was dropped, and
    // the third says that saving works again.
    ASSERT_EQ(store.messages().size(), 3u);
    EXPECT_NE(store.messages()[1].find("\"level\""), std::string::npos) << store.messages()[1];
    EXPECT_NE(store.messages()[2].find("again"), std::string::npos) << store.messages()[2];
    SettingsStore reopened(target);
    EXPECT_EQ(reopened.get("level"), 1);
    EXPECT_EQ(reopened.get("coins"), 4);
    EXPECT_EQ(reopened.get("music_on"), 1);
}

// Another program holds the file while the game starts; the menu's start-up
// writes its defaults for the counters it could not see. The player's stored
// progress must survive the first save that reaches the file, and changes
// made after that save are real and kept.
TEST_F(SettingsStoreTest, StoreLockedAtStartKeepsTheStoredProgress) {
    {
        SettingsStore store(file());
        store.set("Level1", 4);
        store.set("Points", 900);
        ASSERT_TRUE(store.save());
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    // In write-ahead log mode an exclusive transaction alone still lets others read. The exclusive
    // locking mode, set before the file is first used, keeps them out altogether.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder);

    SettingsStore store(file());
    ASSERT_EQ(store.messages().size(), 1u);
    EXPECT_NE(store.messages()[0].find("in memory only"), std::string::npos) << store.messages()[0];
    EXPECT_FALSE(store.hasKey("Level1"));
    // The file holds 4 for this key, so the 1 must be dropped later. BusNo is not in the file, so
    // its 0 must be written.
    store.set("Level1", 1);
    store.set("BusNo", 0);

    // The commit ends the transaction, but in exclusive locking mode the connection keeps its lock
    // until it is closed, so both calls are needed before the save.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(store.get("Level1"), 4);
    EXPECT_EQ(store.get("Points"), 900);
    ASSERT_EQ(store.messages().size(), 3u);
    EXPECT_NE(store.messages()[1].find("\"Level1\""), std::string::npos) << store.messages()[1];
    // By now the store has read the file's 900, so this is a change to a known value and must win.
    store.set("Points", 950);
    ASSERT_TRUE(store.save());

    SettingsStore reopened(file());
    EXPECT_TRUE(reopened.messages().empty());
    EXPECT_EQ(reopened.entries(), (std::vector<std::pair<std::string, int32_t>>{
                                      {"BusNo", 0}, {"Level1", 4}, {"Points", 950}}));
}

// What stands where the store or its log should be, and is not a file: the
// store must not block on it, must not move it, and works in memory saying so.
struct NotAFile {
    const char* name;
    const char* suffix;  // of the path it takes: "" the store, "-wal" its log
    void (*make)(const fs::path& path);
    const char* kind;  // as the message names it
};

// Opening a FIFO for reading normally waits for a writer. None ever comes here, so a store that
// simply opened the path would hang.
void makeFifo(const fs::path& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
}

void linkToNullDevice(const fs::path& path) {
    // The path itself is a link and only its target is a device, so the store has to follow the
    // link to name the kind the test expects.
    fs::create_symlink("/dev/null", path);
}

void makeFolder(const fs::path& path) {
    // The folder has something in it, so a plain remove would fail on it.
    fs::create_directories(path / "inside");
}

// Opens and saves in a child process that an alarm ends well before the
// test's own timeout: a store that blocks fails the case instead of hanging.
constexpr unsigned kOpenAlarmSeconds = 10;

class NotAFileTest : public SettingsStoreTest, public testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileTest, IsNeverOpenedNorMovedAndTheStoreSaysSo) {
    const NotAFile& c = GetParam();
    // For the log cases a sound store is made and closed first, so that the log is the only thing
    // wrong.
    if (std::string(c.suffix) == "-wal") {
        SettingsStore store(file());
        store.set("Level1", 3);
        ASSERT_TRUE(store.save());
    }
    fs::path path = file();
    path += c.suffix;
    // A log left by the store above would make mkfifo fail, because the path must be free.
    if (fs::exists(path)) fs::remove(path);
    c.make(path);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Unless it is handled, the alarm's signal ends the process, so a blocked child shows up
        // below as killed by SIGALRM.
        alarm(kOpenAlarmSeconds);
        SettingsStore store(file());
        const bool told = store.messages().size() == 1 &&
                          store.messages()[0].find(c.kind) != std::string::npos &&
                          store.messages()[0].find(path.string()) != std::string::npos;
        store.set("level", 2);
        // A refused save must also leave the change pending, so that it is not taken for written.
        const bool refused = !store.save() && store.hasUnsavedChanges();
        if (!told || !refused)
            for (const std::string& m : store.messages()) std::fprintf(stderr, "%s\n", m.c_str());
        _exit(told && refused ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the store blocked";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    struct stat info {};
    // lstat looks at the path itself without following a link, so it shows that the link is still
    // there and not merely its target.
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << "it was moved or removed";
    EXPECT_FALSE(fs::exists(backupOf(file(), 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFileTest,
    testing::Values(NotAFile{"FifoAsTheStore", "", makeFifo, "a FIFO"},
                    NotAFile{"FifoAsItsLog", "-wal", makeFifo, "a FIFO"},
                    NotAFile{"LinkToADevice", "", linkToNullDevice, "a device"},
                    NotAFile{"FolderAsTheStore", "", makeFolder, "a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, FolderInPlaceOfTheFileIsLeftAlone) {
    // This store runs in the test's own process, so the checks after it can look straight at the
    // folder and its content.
    fs::create_directories(file() / "inside");
    SettingsStore store(file());
    EXPECT_FALSE(store.messages().empty());
    store.set("level", 1);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(fs::is_directory(file() / "inside"));
    EXPECT_FALSE(fs::exists(backupOf(file(), 1)));
}

// --- Where the store lives ---

// Restores the variables defaultPath() reads when the test ends.
class ScopedEnvironment {
  public:
    ScopedEnvironment() {
        // The values are saved in the order of kNames, and the destructor relies on that to pair
        // them up again by index.
        for (const char* name : kNames) saved_.push_back(read(name));
    }
    ~ScopedEnvironment() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                // A variable that was unset must be removed again. Setting it to an empty string
                // would leave it present.
                unsetenv(kNames[i]);
            }
        }
    }

  private:
    // A variable that a test changes has to be listed here, or the change would leak into the
    // tests that follow in this process.
    static constexpr const char* kNames[] = {"BUSLINE_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    static std::optional<std::string> read(const char* name) {
        const char* value = std::getenv(name);
        // The value is copied because the pointer from getenv may no longer be valid once the
        // variable is changed.
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST(SettingsStoreDefaultPath, FollowsDataDirThenXdgThenHome) {
    // Declared before the first setenv, so it records the old values and puts them back even if an
    // expectation fails.
    const ScopedEnvironment restore;
    setenv("BUSLINE_DATA_DIR", "/games/busline-data", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("HOME", "/home/driver", 1);
    EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/games/busline-data/settings.db"));

    // Each variable is removed in turn, which lets the next in rank show. The first is used as the
    // folder itself, while the other two get a busline folder below them.
    unsetenv("BUSLINE_DATA_DIR");
    EXPECT_EQ(SettingsStore::defaultPath(), fs::path("/xdg/data/busline/settings.db"));

    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::defaultPath(),
              fs::path("/home/driver/.local/share/busline/settings.db"));

    unsetenv("HOME");
    // With none of them set, the path is relative, so the file lands in whatever folder the game
    // was started from.
    EXPECT_EQ(SettingsStore::defaultPath(), fs::path("settings.db"));
}

TEST(SettingsStoreDefaultPath, IgnoresEmptyAndRelativeValues) {
    const ScopedEnvironment restore;
    // An empty value counts as unset and a relative one is passed over, so the search goes on to
    // HOME. Taking "relative/data" as given would tie the store's place to the current folder.
    setenv("BUSLINE_DATA_DIR", "", 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("HOME", "/home/driver", 1);
    EXPECT_EQ(SettingsStore::defaultPath(),
              fs::path("/home/driver/.local/share/busline/settings.db"));

    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(SettingsStore::defaultPath(),
              fs::path("/home/driver/.local/share/busline/settings.db"));
}

}  // namespace
}  // namespace busline
