// Files that are not what their names promise: FIFOs, folders, devices and planted links where the
// profile or its temporary file should be. Nothing may block, follow a link to overwrite another
// file, or report a failed write as done.

#include "run/safe_file.hpp"
#include "state_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SafeFile, ReadsOnlyRegularFilesAndNeverWaits) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;  // puts something at the path
        SafeFile::Read expect;
    };
    const Case cases[] = {
        {"a regular file", [](const std::string& p) { spit(p, "{}"); }, SafeFile::Read::ok},
        {"nothing", [](const std::string&) {}, SafeFile::Read::missing},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, SafeFile::Read::error},
        {"a link to a FIFO",
         [](const std::string& p) {
             ASSERT_EQ(::mkfifo((p + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(p + ".fifo", p);
         },
         SafeFile::Read::error},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, SafeFile::Read::error},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, SafeFile::Read::error},
        {"a file over the cap", [](const std::string& p) { spit(p, std::string(101, 'x')); }, SafeFile::Read::too_big},
        {"a file under a file", [](const std::string& p) { spit(SafeFile::folder_of(p), "x"); },
         SafeFile::Read::missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.file("profile.json");
        if (std::string(c.what) == "a file under a file") path = dir.file("plain/profile.json");
        c.make(path);
        std::string out = "stale";
        EXPECT_EQ(SafeFile::read(path, 100, out), c.expect);
        EXPECT_EQ(out.empty(), c.expect != SafeFile::Read::ok);
    }
}

// A FIFO named profile.json once hung start-up forever; now it is moved aside like any file that
// holds no profile, and the backup loads.
TEST(SafeFile, AFifoNamedLikeTheProfileNeitherHangsNorLosesTheBackup) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    ASSERT_EQ(::mkfifo(dir.file("profile.json").c_str(), 0644), 0);
    spit(dir.file("profile.json.bak"), R"({"tokens":420})");
    auto g = make_game(dir, files, clock);
    EXPECT_EQ(g->tokens, 420);
    EXPECT_TRUE(fs::is_fifo(dir.file("profile.corrupt-" + std::to_string(clock.now) + ".json")));
    ASSERT_TRUE(g->save_profile());
    EXPECT_EQ(make_game(dir, files, clock)->tokens, 420);
}

// Links planted where a save once always put its temporary file: the victim is never written.
TEST(SafeFile, PlantedLinksAtTemporaryNamesAreNeverFollowed) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    const std::string victim = dir.file("victim.txt");
    spit(victim, "precious");
    for (const char* name : {"profile.json.tmp", "profile.json.tmp-000000", "profile.json.bak.new"})
        fs::create_symlink(victim, dir.file(name));
    auto g = make_game(dir, files, clock);
    for (int i = 0; i < 20; ++i) {
        g->tokens = 100 + i;
        ASSERT_TRUE(g->save_profile());
    }
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(make_game(dir, files, clock)->tokens, 119);
    EXPECT_TRUE(fs::is_symlink(dir.file("profile.json.tmp-000000")));
    fs::remove(dir.file("profile.json.tmp-000000"));
    EXPECT_FALSE(temp_files_left(dir.path));
}

// Two games on one folder (what the folder lock prevents between processes) no longer share a
// temporary file: every save of either one completes and the last one wins.
TEST(SafeFile, TwoWritersInOneFolderNeverShareATemporaryFile) {
    TempDir dir;
    FaultyFiles files_a, files_b;
    FakeClock clock;
    auto a = make_game(dir, files_a, clock);
    auto b = make_game(dir, files_b, clock);
    for (int i = 0; i < 40; ++i) {
        Game& g = i % 2 ? *b : *a;
        g.tokens = i;
        ASSERT_TRUE(g.save_profile()) << i;
    }
    EXPECT_EQ(make_game(dir, files_a, clock)->tokens, 39);
    EXPECT_FALSE(temp_files_left(dir.path));
}

TEST(SafeFile, WritesAreCheckedToTheEnd) {
    struct Case {
        const char* what;
        std::function<std::string(const TempDir&)> target;
        bool ok;
        const char* reason;  // part of the reason on failure
    };
    const Case cases[] = {
        {"a new file", [](const TempDir& d) { return d.file("a.png"); }, true, ""},
        {"over a file",
         [](const TempDir& d) {
             spit(d.file("a.png"), "old");
             return d.file("a.png");
         },
         true, ""},
        {"a full device", [](const TempDir&) { return std::string("/dev/full"); }, false, "No space left"},
        {"a missing folder", [](const TempDir& d) { return d.file("none/a.png"); }, false, "cannot create"},
        {"a folder", [](const TempDir& d) { return d.path; }, false, "Is a directory"},
        {"no name", [](const TempDir&) { return std::string(); }, false, "no file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = c.target(dir);
        std::string reason;
        EXPECT_EQ(SafeFile::write(target, "new bytes", &reason), c.ok);
        if (c.ok) {
            EXPECT_EQ(slurp(target), "new bytes");
            EXPECT_TRUE(fs::is_regular_file(target));
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
        EXPECT_FALSE(temp_files_left(dir.path));
    }
    // A link at the target is replaced by the file; what it pointed to stays as it was.
    TempDir dir;
    spit(dir.file("elsewhere"), "keep");
    fs::create_symlink(dir.file("elsewhere"), dir.file("shot.png"));
    ASSERT_TRUE(SafeFile::write(dir.file("shot.png"), "png"));
    EXPECT_FALSE(fs::is_symlink(dir.file("shot.png")));
    EXPECT_EQ(slurp(dir.file("elsewhere")), "keep");
}
