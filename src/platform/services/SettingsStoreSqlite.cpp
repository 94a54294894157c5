// The settings store in an SQLite file: how the desktop build keeps it. The
// WebAssembly build, which has no SQLite, keeps a file's settings as a blob
// (SettingsStoreBlobOnly.cpp).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/services/FileSystem.h"
#include "platform/services/SettingsStore.h"

namespace busline {

void detail::SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

namespace {

// What opening the file found: a usable store, a file that is not our store
// (moved aside and replaced), or a file we cannot reach right now (left alone).
enum class Verdict { kUsable, kDamaged, kUnreachable };

struct Outcome {
    Verdict verdict = Verdict::kUsable;
    std::string reason;
    int code = 0;  // SQLite's result code when SQLite failed
};

using Loaded = std::map<std::string, int32_t>;

// What a file held: its values and the keys of rows that could not be read.
struct Contents {
    Loaded values;
    std::vector<std::string> skipped;
};

// Bumped whenever the table layout changes; a file with another version is not ours.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
// The columns of our table as PRAGMA table_info reports them: name:type:notnull:pk.
constexpr std::string_view kExpectedColumns = "key:TEXT:1:1;value:INTEGER:1:0;";
constexpr const char* kSelectOne = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// How long a save waits for another process (a tool reading the file) to let go.
constexpr int kBusyTimeoutMs = 2000;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Outcome usable() {
    return {};
}
Outcome damaged(std::string reason) {
    return {Verdict::kDamaged, std::move(reason)};
}
Outcome unreachable(std::string reason) {
    return {Verdict::kUnreachable, std::move(reason)};
}

// Only a file SQLite cannot make sense of counts as damaged; busy, locked,
// permission and I/O errors say nothing about the file's contents.
Outcome failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool corrupt = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {corrupt ? Verdict::kDamaged : Verdict::kUnreachable, sqlite3_errmsg(db), rc};
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Runs one statement, handing each result row to `onRow`.
template <typename OnRow>
Outcome forEachRow(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement stmt(raw);
    if (rc != SQLITE_OK) return failure(db, rc);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    if (rc != SQLITE_DONE) return failure(db, rc);
    return usable();
}

Outcome execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? usable() : failure(db, rc);
}

Outcome queryInt(sqlite3* db, const char* sql, int64_t& out) {
    return forEachRow(db, sql, [&](sqlite3_stmt* row) { out = sqlite3_column_int64(row, 0); });
}

Outcome checkIntegrity(sqlite3* db) {
    std::string verdict;
    Outcome outcome = forEachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        if (verdict.empty()) verdict = columnText(row, 0);
    });
    if (outcome.verdict != Verdict::kUsable || verdict == "ok") return outcome;
    return damaged("integrity check failed: " + verdict);
}

Outcome readColumns(sqlite3* db, std::string& columns) {
    return forEachRow(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* row) {
        columns += columnText(row, 1) + ':' + columnText(row, 2) + ':' + columnText(row, 3) + ':' +
                   columnText(row, 5) + ';';
    });
}

// Everything in a file besides our table, its key index and the statistics
// SQLite keeps for itself ("sqlite_stat1" after an ANALYZE): a trigger, a
// view, an index or another table could change or hide what a save writes.
constexpr const char* kCountForeignObjects =
    "SELECT count(*) FROM sqlite_schema WHERE NOT ("
    "(type = 'table' AND name = 'settings') OR "
    "(type = 'index' AND name = 'sqlite_autoindex_settings_1' AND tbl_name = 'settings') OR "
    "(type = 'table' AND name LIKE 'sqlite\\_stat%' ESCAPE '\\'))";

// Our store holds the settings table, with our columns and version, and
// nothing else but SQLite's own. An empty database with version 0 is a store
// that has not been set up yet.
Outcome checkSchema(sqlite3* db, bool& fresh) {
    int64_t version = 0, objects = 0, foreign = 0;
    std::string columns;
    for (Outcome step : {queryInt(db, "PRAGMA user_version", version),
                         queryInt(db, "SELECT count(*) FROM sqlite_schema", objects),
                         queryInt(db, kCountForeignObjects, foreign), readColumns(db, columns)}) {
        if (step.verdict != Verdict::kUsable) return step;
    }
    fresh = version == 0 && objects == 0;
    if (fresh) return usable();
    if (version != kSchemaVersion) return damaged("unknown version " + std::to_string(version));
    if (foreign != 0) return damaged("triggers, views or tables that are not ours");
    if (columns != kExpectedColumns) return damaged("unexpected columns");
    return usable();
}

// Table and version go in together, so a crash cannot leave a half set-up store.
Outcome createSchema(sqlite3* db) {
    const std::string sql = std::string("BEGIN;") + kCreateTable +
                            ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
    return execute(db, sql.c_str());
}

bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A row that is not a text key with a 32-bit whole number is skipped and
// named in `skipped`; the other rows still load.
Outcome loadValues(sqlite3* db, Loaded& loaded, std::vector<std::string>& skipped) {
    return forEachRow(db, "SELECT key, value FROM settings", [&](sqlite3_stmt* row) {
        const int64_t value = sqlite3_column_int64(row, 1);
        const bool valid = sqlite3_column_type(row, 0) == SQLITE_TEXT &&
                           sqlite3_column_type(row, 1) == SQLITE_INTEGER && fitsInt32(value);
        if (valid)
            loaded.emplace(columnText(row, 0), int32_t(value));
        else
            skipped.push_back(columnText(row, 0));
    });
}

// Nothing the file itself declares (a trigger, a view's functions) runs
// unasked, and no statement may damage the file's structure.
void distrustSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Why `path` cannot be opened as the store or its log: it exists and is not
// a regular file. A FIFO would block the open or the first read for a
// writer, so the check is made on the name and again on a non-blocking open,
// which a FIFO swapped in meanwhile cannot hang. A file that cannot be
// looked at is left to SQLite, which says why.
std::optional<std::string> notAFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode)) return path + " is " + kindOf(info.st_mode) + ", not a file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular) return path + " is " + kindOf(info.st_mode) + ", not a file";
    return std::nullopt;
}

// The store and every file SQLite keeps beside it.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

std::optional<std::string> notAllFiles(const std::string& file) {
    for (const char* suffix : kCompanions) {
        if (auto problem = notAFile(file + suffix)) return problem;
    }
    return std::nullopt;
}

// Checks the file really is our store, sets it up if it is new, and loads it.
// Nothing is written until the file has passed every check, so a file that
// fails one is moved aside exactly as it was found. WAL with FULL sync makes
// every committed save durable before save() returns and keeps earlier saves
// intact if the process dies halfway through one.
Outcome prepareStore(sqlite3* db, Contents& contents) {
    distrustSchema(db);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing normally folds the log into the file; a file that turns out not
    // to be ours must keep both untouched for its backup.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool fresh = false;
    Outcome outcome = execute(db, "PRAGMA synchronous = FULL");
    if (outcome.verdict == Verdict::kUsable) outcome = checkIntegrity(db);
    if (outcome.verdict == Verdict::kUsable) outcome = checkSchema(db, fresh);
    if (outcome.verdict == Verdict::kUsable && !fresh)
        outcome = loadValues(db, contents.values, contents.skipped);
    if (outcome.verdict != Verdict::kUsable) return outcome;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    outcome = execute(db, "PRAGMA journal_mode = WAL");
    if (outcome.verdict == Verdict::kUsable && fresh) outcome = createSchema(db);
    return outcome;
}

struct Attached {
    Outcome outcome;
    detail::SqliteHandle db;
    Contents contents;
};

Attached attach(const std::string& file) {
    Attached result;
    if (auto problem = notAllFiles(file)) {
        result.outcome = unreachable(*problem);
        return result;
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    result.db.reset(raw);
    // SQLite opens the file by name; what it opened is checked once more.
    const std::optional<std::string> swapped = notAllFiles(file);
    if (rc == SQLITE_OK && swapped)
        result.outcome = unreachable(*swapped);
    else
        result.outcome = rc == SQLITE_OK ? prepareStore(raw, result.contents) : failure(raw, rc);
    if (result.outcome.verdict != Verdict::kUsable) result.db.reset();
    return result;
}

// A URI naming `file`, for the open flags only a URI can carry.
std::string fileUri(const std::string& file, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : files::absolute(file)) {
        if (c == '%' || c == '?' || c == '#' || c < ' ' || c >= 0x7f) {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[c >> 4], kHex[c & 0xf]};
        } else {
            uri += char(c);
        }
    }
    return uri + query;
}

bool hasUnfoldedLog(const std::string& file) {
    return files::sizeOf(file + "-wal") > 0;
}

// Reads a store that cannot be opened for writing (a read-only folder or
// file). Without a log waiting to be folded in, the file alone holds every
// save, so it can be read as immutable, which needs no lock files beside it.
Outcome readOnly(const std::string& file, Contents& contents) {
    if (auto problem = notAllFiles(file)) return unreachable(*problem);
    const std::string uri = fileUri(file, hasUnfoldedLog(file) ? "" : "?immutable=1");
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const detail::SqliteHandle db(raw);
    if (rc != SQLITE_OK) return failure(raw, rc);
    if (auto problem = notAllFiles(file)) return unreachable(*problem);
    distrustSchema(raw);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    bool fresh = false;
    Outcome outcome = checkIntegrity(raw);
    if (outcome.verdict == Verdict::kUsable) outcome = checkSchema(raw, fresh);
    if (outcome.verdict == Verdict::kUsable && fresh) return damaged("no settings in it yet");
    if (outcome.verdict == Verdict::kUsable)
        outcome = loadValues(raw, contents.values, contents.skipped);
    return outcome;
}

// Busy and locked mean another program is writing right now: what the file
// holds at this moment is not to be trusted.
bool isLockedOut(const Outcome& outcome) {
    const int primary = outcome.code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
std::string withSuffix(const std::string& file, const char* suffix) {
    std::string result = file;
    result += suffix;
    return result;
}

// SQLite keeps a damaged store's unfinished writes next to it; they belong
// with the backup, and a fresh store must not pick them up.
constexpr const char* kSidecars[] = {"-wal", "-journal"};

bool nameIsFree(const std::string& backup) {
    if (files::exists(backup)) return false;
    for (const char* sidecar : kSidecars) {
        if (files::exists(withSuffix(backup, sidecar))) return false;
    }
    return true;
}

// Renames never replacing an existing file, so no backup is lost even if
// another copy of the game makes one at the same moment.
std::optional<std::string> moveToBackup(const std::string& file, std::string& problem) {
    for (int n = 1;; ++n) {
        const std::string backup = withSuffix(file, (".corrupt-" + std::to_string(n)).c_str());
        if (!nameIsFree(backup)) continue;
        if (files::renameIfFree(file, backup, problem)) return backup;
        if (!problem.empty()) return std::nullopt;
    }
}

bool moveSidecars(const std::string& file, const std::string& backup, std::string& problem) {
    for (const char* sidecar : kSidecars) {
        const std::string from = withSuffix(file, sidecar);
        if (files::exists(from) && !files::rename(from, withSuffix(backup, sidecar), problem))
            return false;
    }
    // The shared-memory index is rebuilt from the files it describes.
    files::remove(withSuffix(file, "-shm"));
    return true;
}

}  // namespace

SettingsStore::SettingsStore(std::string file) : file_(std::move(file)), persistent_(true) {
    if (const std::optional<OpenProblem> problem = open()) loadReadOnly(*problem);
}

std::optional<SettingsStore::OpenProblem> SettingsStore::openFile() {
    if (auto problem = createParentFolder()) return OpenProblem{*problem, false};
    Attached attached = attach(file_);
    if (attached.outcome.verdict == Verdict::kDamaged) {
        if (auto problem = moveAside(attached.outcome.reason)) return OpenProblem{*problem, false};
        attached = attach(file_);
    }
    if (attached.outcome.verdict != Verdict::kUsable)
        return OpenProblem{attached.outcome.reason, isLockedOut(attached.outcome)};
    db_ = std::move(attached.db);
    reportSkipped(attached.contents.skipped);
    merge(attached.contents.values);
    seenFile_ = true;
    return std::nullopt;
}

// What the file holds while another program writes it is not to be trusted,
// so a locked file is not read.
void SettingsStore::loadReadOnly(const OpenProblem& problem) {
    failing_ = true;
    Contents contents;
    if (problem.lockedOut || readOnly(file_, contents).verdict != Verdict::kUsable) {
        messages_.push_back("Cannot open settings file " + file_ + " (" + problem.reason +
                            "); settings are kept in memory only until it can be saved.");
        return;
    }
    reportSkipped(contents.skipped);
    merge(contents.values);
    seenFile_ = true;
    messages_.push_back("Settings file " + file_ + " cannot be written (" +
                        problem.reason +
                        "); its settings were read, but progress will not be kept.");
}

std::optional<std::string> SettingsStore::createParentFolder() {
    const std::string folder = files::parentOf(file_);
    std::string problem;
    if (files::makeFolders(folder, problem)) return std::nullopt;
    return problem;
}

std::optional<std::string> SettingsStore::moveAside(const std::string& damage) {
    std::string problem;
    const std::optional<std::string> backup = moveToBackup(file_, problem);
    if (!backup || !moveSidecars(file_, *backup, problem))
        return "it is not a settings store (" + damage + ") and could not be moved aside: " +
               problem;
    messages_.push_back("Settings file " + file_ +
                        " could not be read as a settings store (" + damage + "); moved it to " +
                        *backup + " and started with fresh settings.");
    return std::nullopt;
}

namespace {

// The stored value of the key bound to `select`; nullopt when the key is not
// stored or its row is not one the game can read.
std::optional<int32_t> storedValue(sqlite3_stmt* select, bool& ok) {
    const int rc = sqlite3_step(select);
    std::optional<int32_t> value;
    if (rc == SQLITE_ROW && sqlite3_column_type(select, 0) == SQLITE_INTEGER &&
        fitsInt32(sqlite3_column_int64(select, 0)))
        value = int32_t(sqlite3_column_int64(select, 0));
    ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    sqlite3_reset(select);
    return value;
}

}  // namespace

// All pending values go in one transaction that first takes the write lock,
// so no other game saves between the re-read of a stored value and the write
// of its merge: either every merged value is on disk when this returns true,
// or none is and this game's values stay pending.
bool SettingsStore::writeFile(std::string& error) {
    sqlite3* db = db_.get();
    sqlite3_stmt* rawSelect = nullptr;
    sqlite3_stmt* rawUpsert = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, kSelectOne, -1, &rawSelect, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, kUpsert, -1, &rawUpsert, nullptr) == SQLITE_OK;
    const Statement select(rawSelect), upsert(rawUpsert);
    std::vector<std::pair<Entry*, int32_t>> written;
    for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
        Entry& entry = it->second;
        if (!entry.dirty) continue;
        sqlite3_bind_text(rawSelect, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        const std::optional<int32_t> stored = storedValue(rawSelect, ok);
        const int32_t merged = mergedValue(rules_(it->first), stored, entry.seen, entry.value);
        sqlite3_bind_text(rawUpsert, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_int64(rawUpsert, 2, merged);
        ok = ok && sqlite3_step(rawUpsert) == SQLITE_DONE;
        sqlite3_reset(rawUpsert);
        written.emplace_back(&entry, merged);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        for (auto& [entry, merged] : written) *entry = Entry{merged, false, merged};
        return true;
    }
    error = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace busline
