/*
 * The tests check how game files are found, read and replaced, and which links may be opened. They
 * work on real temporary folders that TempDir creates and removes. Files keeps the data folder as
 * shared state across tests, so a test that resolves names sets it first. Name and link checks run
 * through tables of accepted and refused inputs.
 */
#include "platform/files.hpp"
#include "platform/url.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed again at the end of the test.
class TempDir {
public:
    TempDir() {
        // The process id keeps parallel test runs apart, and the counter keeps apart several
        // folders within one process, as when a test makes two.
        path_ =
            fs::temp_directory_path() / ("gw_files_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Ends in a slash, so callers append a relative name directly.
    std::string str() const { return path_.string() + "/"; }
    void write(const std::string& rel, const std::string& text) const {
        // Creates the parent folders first, because opening an output file does not create them.
        fs::create_directories((path_ / rel).parent_path());
        std::ofstream(path_ / rel, std::ios::binary) << text;
    }

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    fs::path path_;
};

}  // namespace

TEST(Files, DataFolderResolution) {
    TempDir with_assets, without;
    fs::create_directories(with_assets.str() + "assets");
    const std::string install = "/opt/share/gloamwright";
    // The environment wins; then assets beside the executable; then the installed folder.
    EXPECT_EQ(Files::choose_data_dir("/env/data", with_assets.str(), install), "/env/data/");
    EXPECT_EQ(Files::choose_data_dir("", with_assets.str(), install), with_assets.str() + "assets/");
    // This folder has no assets inside, so the choice falls through to the installed folder, which
    // gains a trailing slash.
    EXPECT_EQ(Files::choose_data_dir("", without.str(), install), install + "/");
    EXPECT_EQ(Files::choose_data_dir("", "", install), install + "/");
}

TEST(Files, RelativeNamesCannotLeaveTheDataFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    const std::vector<Case> cases = {
        {"art/bg/title.png", true}, {"res://art/sinners.json", true},
        {"a..b/c", true},           {"", false},
        {"/etc/passwd", false},     {"../profile.json", false},
        {"art/../../x", false},     {"art/..", false},
        {"res://../x", false},      {"art\\..\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Files::safe_relative(c.name), c.safe) << c.name;
    Files::set_data_dir("/data");
    EXPECT_EQ(Files::data_path("res://art/x.png"), "/data/art/x.png");
    // A refused name becomes an empty path, so callers have to check for that.
    EXPECT_EQ(Files::data_path("../x"), "");
}

TEST(Files, ReadsExistenceAndSortedSubFolders) {
    TempDir d;
    // Created out of order on purpose, so the listing has to sort. Capitals come before small
    // letters, which puts Alpha first either way, and the loose file must not appear.
    d.write("art/items/top/zeta/item.json", "{}");
    d.write("art/items/top/Alpha/item.json", "{}");
    d.write("art/items/top/beta/item.json", "{}");
    d.write("art/items/top/loose.txt", "not a folder");
    d.write("art/rig.json", "{\"height\": 1000}");
    Files::set_data_dir(d.str());
    EXPECT_TRUE(Files::data_exists("art/rig.json"));
    EXPECT_FALSE(Files::data_exists("art/items"));  // a folder is not a file
    EXPECT_FALSE(Files::data_exists("art/none.json"));
    EXPECT_EQ(Files::read_data("res://art/rig.json").value_or(""), "{\"height\": 1000}");
    EXPECT_FALSE(Files::read_data("art/none.json").has_value());
    // The file holds 16 bytes against a limit of 4: the read fails as a whole and does not return
    // the first 4.
    EXPECT_FALSE(Files::read_data("art/rig.json", 4).has_value());  // over the size limit
    EXPECT_EQ(Files::list_data_dirs("art/items/top"), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    EXPECT_TRUE(Files::list_data_dirs("art/weapons").empty());
}

TEST(Files, WriteReplacesWholeFiles) {
    TempDir d;
    const std::string p = d.str() + "profile.json";
    ASSERT_TRUE(Files::write_file(p, "first"));
    ASSERT_TRUE(Files::write_file(p, "second"));
    EXPECT_EQ(Files::read_file(p).value_or(""), "second");
    // No temporary file may stay behind after a successful write.
    for (const auto& e : std::filesystem::directory_iterator(d.str()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // The parent folder does not exist, and write_file reports failure instead of creating it.
    EXPECT_FALSE(Files::write_file(d.str() + "missing/dir/x.json", "x"));
}

TEST(Url, OnlyWebLinksWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool web;
    };
    // Accepted links have an http or https scheme in any letter case, directly at the start, and a
    // host. Text before an @ is refused because it can pass for the host, and spaces or line
    // breaks are refused wherever they stand, which also keeps out anything that could look like a
    // further argument.
    const std::vector<Case> cases = {
        {"https://example.org/download/game.apk", true},
        {"http://example.org", true},
        {"HTTPS://Example.org:8443/x?y=1#z", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@evil.example/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Url::is_web(c.url), c.web) << c.url;
    EXPECT_FALSE(Url::open("file:///etc/passwd"));
}

TEST(Files, InstalledDataIsFoundFromTheExecutablesFolder) {
    // bin/ and share/gloamwright/ side by side, wherever the tree was put.
    TempDir tree;
    tree.write("share/gloamwright/art/bg/title.png", "png");
    fs::create_directories(tree.str() + "bin");
    const std::string installed = Files::installed_data_dir(tree.str() + "bin/");
    EXPECT_EQ(installed, tree.str() + "share/gloamwright/");
    // The executable's folder may be given with or without its final slash.
    EXPECT_EQ(Files::installed_data_dir(tree.str() + "bin"), installed);
    // bin holds no assets folder, so the installed folder is chosen.
    EXPECT_EQ(Files::choose_data_dir("", tree.str() + "bin/", installed), installed);
    EXPECT_TRUE(fs::is_regular_file(installed + "art/bg/title.png"));
    // Without the executable's folder there is only the configured absolute folder.
    const std::string fallback = Files::installed_data_dir("");
    EXPECT_EQ(fallback.front(), '/');
    // "share/gloamwright/" is 18 characters long, so this compares the end of the path and leaves
    // the configured prefix open.
    EXPECT_EQ(fallback.substr(fallback.size() - 18), "share/gloamwright/");
}
