/*
 * Checks that a folder can be locked by one holder at a time, and that a folder unable to hold the
 * lock gives `failed` plus a reason, not `busy`. The locks work on temporary folders, and a lock
 * is given up when its object is destroyed.
 */
#include "run/folder_lock.hpp"
#include "state_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(FolderLock, OneHolderAtATime) {
    TempDir dir;
    // Held by pointer so that the test can end this holder midway while `second` lives on.
    auto first = std::make_unique<FolderLock>();
    FolderLock second;
    EXPECT_EQ(first->take(dir.path), FolderLock::Take::taken);
    EXPECT_TRUE(first->held());
    EXPECT_EQ(second.take(dir.path), FolderLock::Take::busy);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(first->take(dir.path), FolderLock::Take::taken);  // taking again keeps it
    {
        // A lock on one folder must not block another, even while `first` is still held.
        FolderLock other_folder;
        TempDir elsewhere;
        EXPECT_EQ(other_folder.take(elsewhere.path), FolderLock::Take::taken);
    }
    first.reset();  // the holder ends
    EXPECT_EQ(second.take(dir.path), FolderLock::Take::taken);
}

TEST(FolderLock, FoldersThatCannotHoldTheLockAreReported) {
    struct Case {
        const char* what;
        std::function<std::string(const TempDir&)> folder;
    };
    const Case cases[] = {
        {"a missing folder", [](const TempDir& d) { return d.file("none"); }},
        {"a file",
         [](const TempDir& d) {
             spit(d.file("f"), "x");
             return d.file("f");
         }},
        {"a read-only file system", [](const TempDir&) { return std::string("/proc"); }},
        {"a link planted at the lock's name",
         [](const TempDir& d) {
             // The link leads to an ordinary writable file, so following it would let the lock
             // succeed. The case expects a refusal.
             spit(d.file("victim"), "keep");
             fs::create_symlink(d.file("victim"), d.file(FolderLock::FILE_NAME));
             return d.path;
         }},
        {"a FIFO at the lock's name",
         [](const TempDir& d) {
             ::mkfifo(d.file(FolderLock::FILE_NAME).c_str(), 0644);
             return d.path;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FolderLock lock;
        // Starts empty, so any text found afterwards came from `take`.
        std::string why;
        EXPECT_EQ(lock.take(c.folder(dir), &why), FolderLock::Take::failed);
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(lock.held());
    }
}
