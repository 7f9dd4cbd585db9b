#pragma once
// An advisory lock on a user folder, held for as long as the program uses it: two games (or a game
// and a tool) on one folder would each save over the other's progress. The lock is an flock on a
// small file in the folder, so the system drops it when the program ends, however it ends.

#include <string>

class FolderLock {
public:
    /// Outcome of trying to take the lock.
    enum class Take {
        taken,   ///< this object holds the lock until it is destroyed
        busy,    ///< another program holds it
        failed,  ///< the lock file could not be made (a missing or read-only folder); see reason
    };

    /// The lock file inside the folder.
    static constexpr const char* FILE_NAME = ".gloamwright.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Tries once, without waiting, to lock `folder`. On `failed`, `reason` (when given) says why.
    Take take(const std::string& folder, std::string* reason = nullptr);
    /// Whether this object holds a lock.
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
