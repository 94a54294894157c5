/*
 * Runs the files:: helpers against real paths on disk: splitting and joining names, looking at
 * kinds and sizes, listing, reading, writing, renaming and appending. The tests that touch the
 * disk work in the folder from testing::testFolder(). Many of the calls report in two parts, a
 * bool for the outcome and a problem string for the reason, so the tests check both, and also
 * check that a refused read leaves the caller's data alone. Pipes and device files stand beside
 * ordinary files because a reader can hang on them or never reach their end.
 */
#include "platform/services/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/SceneFileTestSupport.h"

namespace busline {
namespace {

// One path and the four parts expected of it. Only the last dot splits stem from extension, so
// "d.tar.gz" gives "d.tar" and ".gz", and a leading dot starts no extension.
struct NameCase {
    std::string path;
    std::string parent, name, stem, extension;
};

TEST(FileNames, PartsOfAPathAreFoundByName) {
    const NameCase cases[] = {
        {"levels/level03.json", "levels", "level03.json", "level03", ".json"},
        {"/settings.db", "/", "settings.db", "settings", ".db"},
        {"bare", "", "bare", "bare", ""},
        {"folder/", "", "folder", "folder", ""},
        {"a/b/.hidden", "a/b", ".hidden", ".hidden", ""},
        {"a/b.c/d.tar.gz", "a/b.c", "d.tar.gz", "d.tar", ".gz"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(files::parentOf(c.path), c.parent) << c.path;
        EXPECT_EQ(files::nameOf(c.path), c.name) << c.path;
        EXPECT_EQ(files::stemOf(c.path), c.stem) << c.path;
        EXPECT_EQ(files::extensionOf(c.path), c.extension) << c.path;
    }
    // The separator is added only where it is needed: not after a trailing slash, not after an
    // empty base. An absolute second part replaces the base altogether.
    EXPECT_EQ(files::join("content", "levels/a.json"), "content/levels/a.json");
    EXPECT_EQ(files::join("content/", "a"), "content/a");
    EXPECT_EQ(files::join("", "a"), "a");
    EXPECT_EQ(files::join("content", "/abs"), "/abs");
}

TEST(FileNames, AbsoluteResolvesDotsEvenWhereNothingIsThere) {
    const std::string folder = testing::testFolder().string();
    // The folder "x" is never created, so the dots must be resolved without it being there.
    // canonical() needs an existing path, so it is given the plain folder. The trailing slash has
    // to go as well.
    EXPECT_EQ(files::absolute(folder + "/./x/../"), std::filesystem::canonical(folder).string());
    EXPECT_EQ(files::absolute("/nowhere/a/../b/./c"), "/nowhere/b/c");
    EXPECT_TRUE(files::absolute("relative").starts_with('/'));
}

TEST(FileLooks, KindsListsAndSizes) {
    const auto folder = testing::testFolder();
    testing::writeFile(folder / "b.txt", "12345");
    testing::writeFile(folder / "a/inner.txt", "x");
    testing::writeFile(folder / "a-b.txt", "y");
    // A pipe is neither file nor folder, so it is the sample for Kind::other below.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    EXPECT_EQ(files::kindOf((folder / "b.txt").string()), files::Kind::regular);
    EXPECT_EQ(files::kindOf((folder / "a").string()), files::Kind::folder);
    EXPECT_EQ(files::kindOf((folder / "pipe").string()), files::Kind::other);
    EXPECT_EQ(files::kindOf((folder / "none").string()), files::Kind::missing);
    EXPECT_EQ(files::sizeOf((folder / "b.txt").string()), 5u);
    EXPECT_EQ(files::sizeOf((folder / "a").string()), 0u);

    std::vector<std::string> names;
    std::string problem;
    ASSERT_TRUE(files::listFolder(folder.string(), names, problem)) << problem;
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a-b.txt", "b.txt", "pipe"}));
    // Path order: a folder's files come where the folder's name sorts.
    ASSERT_TRUE(files::listFilesUnder(folder.string(), names, problem)) << problem;
    // Plain string order would put "a-b.txt" first, because '-' sorts before '/'. Comparing part
    // by part puts "a" before "a-b.txt". The pipe is not listed, and the four names from the call
    // before are replaced, not added to.
    EXPECT_EQ(names, (std::vector<std::string>{"a/inner.txt", "a-b.txt", "b.txt"}));
    EXPECT_FALSE(files::listFolder((folder / "none").string(), names, problem));
    EXPECT_NE(problem.find("none"), std::string::npos) << problem;
}

TEST(FileReading, OnlyARegularFileWithinTheLimitIsRead) {
    const auto folder = testing::testFolder();
    const std::string file = testing::writeFile(folder / "f.txt", "hello").string();
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::string bytes;
    std::string problem;
    // The limit is inclusive: five bytes pass a limit of 5, and the first refused case below fails
    // with 4.
    ASSERT_TRUE(files::readFile(file, 5, bytes, problem)) << problem;
    EXPECT_EQ(bytes, "hello");

    // Each problem is matched as a part of the message, so the pipe's entry can leave out its
    // folder. Nothing ever writes to that pipe, so a reader that opened it and waited would hang
    // the test.
    const struct {
        std::string path;
        size_t limit;
        std::string problem;
    } refused[] = {
        {file, 4, file + ": is 5 bytes, more than the 4 bytes a file may hold"},
        {folder.string(), 100, folder.string() + ": cannot be read: a folder, not a file"},
        {(folder / "pipe").string(), 100, "pipe: cannot be read: a pipe, not a file"},
        {"/dev/zero", 100, "/dev/zero: cannot be read: a device, not a file"},
        {(folder / "none").string(), 100, (folder / "none").string() + ": cannot be read"},
    };
    for (const auto& r : refused) {
        // Filled again before each read, so that a refusal which cleared or partly filled the
        // buffer would show.
        bytes = "kept";
        EXPECT_FALSE(files::readFile(r.path, r.limit, bytes, problem)) << r.path;
        EXPECT_NE(problem.find(r.problem), std::string::npos) << problem;
        EXPECT_EQ(bytes, "kept");
    }
}

TEST(FileChanging, WritesAreWholeAndLeaveNothingBeside) {
    const auto folder = testing::testFolder();
    const std::string file = (folder / "deep/er/f.txt").string();
    std::string problem;
    ASSERT_TRUE(files::makeFolders(files::parentOf(file), problem)) << problem;
    ASSERT_TRUE(files::writeFile(file, "first", problem)) << problem;
    ASSERT_TRUE(files::writeFile(file, "second", problem)) << problem;
    std::string bytes;
    ASSERT_TRUE(files::readFile(file, 100, bytes, problem));
    EXPECT_EQ(bytes, "second");
    std::vector<std::string> names;
    ASSERT_TRUE(files::listFolder(files::parentOf(file), names, problem));
    // The listing must hold the one file after two writes, so a temporary file left beside it
    // would fail here.
    EXPECT_EQ(names, std::vector<std::string>{"f.txt"});

    // A folder where the file should go: the write fails and names the file.
    EXPECT_FALSE(files::writeFile(files::parentOf(file), "x", problem));
    EXPECT_NE(problem.find("cannot write"), std::string::npos) << problem;
    // A file in the way of a folder.
    EXPECT_FALSE(files::makeFolders(file + "/below", problem));
    EXPECT_NE(problem.find("cannot make the folder"), std::string::npos) << problem;
}

TEST(FileChanging, RenameIfFreeNeverReplaces) {
    const auto folder = testing::testFolder();
    const std::string a = testing::writeFile(folder / "a", "A").string();
    const std::string b = testing::writeFile(folder / "b", "B").string();
    std::string problem;
    EXPECT_FALSE(files::renameIfFree(a, b, problem));
    // A taken name returns false with an empty problem, which sets it apart from a rename that
    // failed. Callers have to look at both.
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_TRUE(files::isRegularFile(a));
    ASSERT_TRUE(files::renameIfFree(a, (folder / "c").string(), problem)) << problem;
    EXPECT_FALSE(files::exists(a));
    // Plain rename does replace: "A" has gone from a to c and now takes the place of "B".
    ASSERT_TRUE(files::rename((folder / "c").string(), b, problem)) << problem;
    std::string bytes;
    ASSERT_TRUE(files::readFile(b, 10, bytes, problem));
    EXPECT_EQ(bytes, "A");
    EXPECT_TRUE(files::remove(b));
    // Removing a file that is already gone counts as success.
    EXPECT_TRUE(files::remove(b));
    EXPECT_FALSE(files::exists(b));
}

TEST(FileWriter, AppendsAndReportsAFileItCannotOpen) {
    const auto folder = testing::testFolder();
    files::Writer writer((folder / "run.txt").string());
    writer.write("one\n");
    writer.write("two\n");
    ASSERT_TRUE(writer.close()) << writer.problem();
    std::string bytes;
    std::string problem;
    ASSERT_TRUE(files::readFile((folder / "run.txt").string(), 100, bytes, problem));
    EXPECT_EQ(bytes, "one\ntwo\n");

    // The parent folder does not exist, so the file cannot be opened. The writer still accepts the
    // write call, and the failure is read from good(), close() and problem().
    files::Writer nowhere((folder / "none/run.txt").string());
    nowhere.write("lost");
    EXPECT_FALSE(nowhere.good());
    EXPECT_FALSE(nowhere.close());
    EXPECT_NE(nowhere.problem().find("none/run.txt"), std::string::npos) << nowhere.problem();
}

TEST(FileWriter, AFullDiskIsReportedAtTheLatestOnClose) {
    // On Linux this device opens normally and fails writes with "no space left", so the error can
    // only come from writing or closing.
    files::Writer full("/dev/full");
    full.write(std::string(100000, 'x'));
    EXPECT_FALSE(full.close());
    EXPECT_NE(full.problem().find("/dev/full"), std::string::npos) << full.problem();
}

}  // namespace
}  // namespace busline
