#pragma once
// DataFolderLock: one running copy of the game per data folder. Two copies saving into one folder would
// each replace the save with their own record and lose the other's plays, so the program holds this
// lock on the folder for its whole life and a second copy on the same folder refuses to start.
//
// The lock is the system's advisory lock on the folder itself (no lock file is written); the system
// drops it when the process ends however it ends, so a crashed run never leaves the folder locked.
// Browsers keep storage per page, so the web build takes no lock.
#include <string>

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock on `folder`. False when another process holds it or the folder cannot be opened;
    // `error` then says so in a sentence naming the folder.
    bool Acquire(const std::string& folder, std::string& error);
    // Gives the lock up (also done by the destructor).
    void Release();
    // Whether this object holds a lock.
    bool held() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};
