// The command line under bad arguments, unusable folders and full disks, run as a player would run
// it: through the executable. Each failure exits with the right status and says why; nothing that
// failed reports success.

#include "run/folder_lock.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("gw_cli_faults_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
        std::ofstream(dir / "a_file") << "x";
    }
    ~Scratch() { fs::remove_all(dir); }

    // Runs the executable with `args` (a shell fragment: `{}` stands for the scratch folder).
    Ran run(std::string args) const {
        for (size_t at; (at = args.find("{}")) != std::string::npos;) args.replace(at, 2, dir.string());
        const fs::path err = dir / "stderr.txt";
        const std::string cmd = std::string(GW_EXECUTABLE) + " " + args + " 2>" + err.string();
        Ran r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        int raw = pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = slurp(err);
        return r;
    }
};

struct Case {
    const char* args;
    int status;
    const char* says;  // on stderr, or on stdout for a status of 0
};

void check(const Scratch& s, const Case& c) {
    SCOPED_TRACE(c.args);
    Ran r = s.run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string& where = c.status == 0 ? r.out : r.err;
    EXPECT_NE(where.find(c.says), std::string::npos) << where;
}

}  // namespace

TEST(CommandLineFaults, BadArgumentsAreRefusedByName) {
    const Case cases[] = {
        {"--screenshot ''", 2, "--screenshot needs FILE, not an empty text"},
        {"--screen '' --screenshot {}/x.png", 2, "--screen needs NAME"},
        {"--screen mapp --screenshot {}/x.png", 2, "no screen named 'mapp'"},
        {"--user-dir ''", 2, "--user-dir needs DIR"},
        {"--after 1", 2, "--after and --size only go with --screenshot"},
        {"--size 1280x720", 2, "--after and --size only go with --screenshot"},
        {"--screenshot {}/x.png --size 1280", 2, "--size wants WIDTHxHEIGHT"},
        {"--screenshot {}/x.png --size 1280x720x", 2, "--size wants WIDTHxHEIGHT"},
        {"--screenshot {}/x.png --size 10x10", 2, "--size wants WIDTHxHEIGHT"},
        {"--screenshot {}/x.png --after -1", 2, "--after needs a number from 0"},
        {"simulate --runs ''", 2, "--runs needs N, not an empty text"},
        {"simulate --runs 1x", 2, "--runs needs a whole number from 1 to 1000000"},
        {"simulate --runs ' 5'", 2, "--runs needs a whole number"},
        {"simulate --seed ''", 2, "--seed needs S"},
        {"simulate --mode ''", 2, "--mode needs MODE"},
        {"inspect ids --floor abc", 2, "--floor does not go with inspect ids"},
        {"inspect map --floor abc --seed 1", 2, "--floor needs a whole number from 1 to 10, not 'abc'"},
        {"inspect map --floor 2 --seed ''", 2, "--seed needs S"},
        {"inspect encounter --floor 2 --seed 1", 2, "--room is needed"},
        {"inspect nosuch", 2, "cannot inspect 'nosuch'"},
        {"inspect nosuch --floor 1", 2, "cannot inspect 'nosuch'"},
        {"art-sheet --scale 0 --out {}/s", 2, "--scale needs a whole number from 1 to 16"},
        {"art-sheet --out ''", 2, "--out needs DIR"},
        {"make-assets --out {}/m --only tunes", 2,
         "--only needs sounds, music, icons, backgrounds, puppets or app-icon"},
        {"make-assets", 2, "--out is needed"},
    };
    Scratch s;
    for (const Case& c : cases) check(s, c);
}

TEST(CommandLineFaults, EveryCommandPrintsItsUsage) {
    const Case cases[] = {
        {"--help", 0, "Usage: gloamwright [options]"},
        {"-h", 0, "Usage: gloamwright [options]"},
        {"simulate --help", 0, "Usage: gloamwright simulate"},
        {"inspect --help", 0, "Usage: gloamwright inspect"},
        {"inspect map --help", 0, "--boss"},
        {"art-sheet --help", 0, "Usage: art-sheet"},
        {"make-assets --help", 0, "Usage: make-assets"},
    };
    Scratch s;
    for (const Case& c : cases) check(s, c);
}

// A user folder a tool cannot use is refused before the first run, instead of a run of "save failed"
// lines and an exit status of 0.
TEST(CommandLineFaults, ToolsRefuseAUserFolderTheyCannotUse) {
    const Case cases[] = {
        {"simulate --runs 1 --user-dir {}/missing", 2, "does not exist"},
        {"simulate --runs 1 --user-dir {}/a_file", 2, "is not a folder"},
        // Running as root ignores file modes, so a folder of a read-only file system stands in.
        {"simulate --runs 1 --user-dir /proc", 1, "cannot use --user-dir /proc"},
        {"simulate --runs 1 --user-dir {}/user", 0, "runs"},
    };
    Scratch s;
    for (const Case& c : cases) check(s, c);
    EXPECT_TRUE(fs::exists(s.dir / "user" / "profile.json"));
}

// Output that does not arrive is a failure: a full disk behind a redirection, or a screenshot that
// cannot be written whole. A failed screenshot leaves no cut-off file behind.
TEST(CommandLineFaults, WritesAreCheckedToTheEnd) {
    const Case cases[] = {
        // Each game on a folder of its own: the player's folder may be held by a running game.
        {"--user-dir {}/u --screenshot /dev/full --after 0", 1, "No space left on device"},
        {"--user-dir {}/u --screenshot {}/missing/x.png --after 0", 1, "screenshot not saved"},
        {"--user-dir {}/u --screenshot {} --after 0", 1, "screenshot not saved"},
        {"inspect ids > /dev/full", 1, "cannot write the output"},
        {"inspect map --floor 1 --seed 1 > /dev/full", 1, "cannot write the output"},
        {"simulate --runs 1 --json > /dev/full", 1, "cannot write the output"},
        {"--version > /dev/full", 1, "cannot write the output"},
        {"--help > /dev/full", 1, "cannot write the output"},
        {"art-sheet --help > /dev/full", 1, "cannot write the output"},
        {"--user-dir {}/u --screenshot {}/shot.png --after 0", 0, ""},
    };
    Scratch s;
    for (const Case& c : cases) check(s, c);
    EXPECT_GT(fs::file_size(s.dir / "shot.png"), 1000u);
    for (const auto& e : fs::recursive_directory_iterator(s.dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// While a game holds the user folder, a second game says it is already running and a tool refuses
// the folder; once the folder is free both work.
TEST(CommandLineFaults, ASecondGameOnOneUserFolderIsTurnedAway) {
    Scratch s;
    const std::string user = (s.dir / "user").string();
    {
        FolderLock held;
        ASSERT_EQ(held.take(user), FolderLock::Take::taken);
        const Case cases[] = {
            {"--user-dir {}/user --screenshot {}/x.png --after 0", 1, "is already running"},
            {"--user-dir {}/user", 1, "is already running"},
            {"simulate --runs 1 --user-dir {}/user", 2, "in use by a running game"},
        };
        for (const Case& c : cases) check(s, c);
        EXPECT_FALSE(fs::exists(s.dir / "x.png"));
        EXPECT_FALSE(fs::exists(s.dir / "user" / "profile.json"));
    }
    check(s, {"simulate --runs 1 --user-dir {}/user", 0, "runs"});
    check(s, {"--user-dir {}/user --screenshot {}/x.png --after 0", 0, ""});
}
