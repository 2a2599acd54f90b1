#pragma once
// ScratchFolder: a fresh, private folder under the system's temporary folder (made with mkdtemp, so no
// other user can have put anything there first), removed with its contents when the object goes. Plays
// that must not touch the player's save (playtests, replays) keep their data folder here.
#include <string>

class ScratchFolder {
public:
    // Makes the folder "<tmp>/<prefix>-XXXXXX"; path() is empty when it cannot be made.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, or empty when it could not be made.
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};
