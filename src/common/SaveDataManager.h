#pragma once
// Common::SaveManagment::SaveDataManager: keeps the player's progress (SaveData) in memory and stores it
// as "savedata.json" in the persistent data folder.
//
// - Loading never fails outward: a missing, empty, unreadable or malformed file gives a fresh record
//   (IsNewData). A file that exists but cannot be used (not JSON, not an object, not a regular file, a
//   symbolic link, too large) is first moved aside as "savedata.json.bad", then ".bad.2", ".bad.3"...,
//   never replacing an earlier copy (the newest BAD_COPIES_KEPT stay), so nothing the player had is
//   thrown away. A record with some unusable fields keeps the rest (see SaveDataReader), with a warning
//   naming them and a copy of the file as it was kept aside the same way.
// - Saving replaces the file atomically (a temporary file of this process's own, created exclusively in
//   the same folder, flushed to the disk, then renamed over the old one), so a crash or a full disk
//   mid-save leaves the previous progress intact. Leftover temporary files of killed runs are removed
//   at the next load.
//   A failed save is logged as an error naming the path and the reason and reported through the result
//   and IsLastSaveFailed; it is not retried and never throws.
#include "src/common/SingletonComponent.h"
#include "src/common/SaveData.h"

#include <string>

namespace Common::SaveManagment {

class SaveDataManager : public SingletonComponent<SaveDataManager> {
    MR_TYPE(SaveDataManager, SingletonComponent<SaveDataManager>)

    // The save file's name inside the persistent data folder.
    static constexpr const char* FILE_NAME = "savedata.json";
    // Appended to the save file's path for a file kept aside because it could not be used.
    static constexpr const char* BAD_SUFFIX = ".bad";
    // Appended to the save file's path (then ".<pid>.<n>") for the temporary file of a save in progress.
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    // Copies kept aside beyond this many (the oldest first) are removed.
    static constexpr int BAD_COPIES_KEPT = 10;
    // Problems of a partly usable record named in its warning; the rest are counted.
    static constexpr size_t MAX_LISTED_PROBLEMS = 8;
    // Files larger than this are not save files of this game (a record is a few hundred bytes).
    static constexpr long long MAX_FILE_SIZE = 4 * 1024 * 1024;

    // LoadSaveData has finished at least once.
    bool IsLoaded() const { return m_IsLoaded; }
    // LoadSaveData is running.
    bool IsLoading() const { return m_IsLoading; }
    // The record in memory (defaults until the first load); the manager owns it.
    ::SaveData& SaveData() { return m_SaveData; }
    const ::SaveData& SaveData() const { return m_SaveData; }
    // True for fresh progress (no usable file was found); the first good save clears it.
    bool IsNewData() const { return m_IsNewData; }
    // The last SaveCurrentProgress failed (the error has been logged).
    bool IsLastSaveFailed() const { return m_IsLastSaveFailed; }

    // Reads the save file into SaveData (synchronous). Never throws.
    void LoadSaveData();
    // Writes SaveData to the save file, replacing it atomically. False (with an error logged) when the
    // file could not be written, or when nothing has been loaded yet (writing then would replace the
    // player's progress with an empty record). Never throws and never retries.
    bool SaveCurrentProgress();

    // The persistent data folder followed by "/savedata.json".
    static std::string GetSavePath();
    // True when the save file is missing, not accessible, or held open by another process, i.e. it cannot be
    // opened to read and write exclusively.
    bool IsSaveFileLocked() const;
    // Deletes the save file; true when no save file is left.
    static bool DeleteSaveData();

private:
    // Starts a fresh record after a missing, empty or unusable file.
    void StartFresh();

    bool m_IsLoaded = false;
    bool m_IsLoading = false;
    bool m_IsNewData = false;
    bool m_IsLastSaveFailed = false;
    ::SaveData m_SaveData;
};

}  // namespace Common::SaveManagment
