#pragma once
// Common::SaveManagment::SaveDataManager: keeps the player's progress (SaveData) in memory and stores it
// as "savedata.json" in the persistent data folder.
//
// - Loading always yields a record: no file, an empty one or a broken one starts fresh progress (IsNewData),
// and an existing but unusable file is renamed to "savedata.json.bad" first so it is not lost.
// - Saving replaces the file atomically (a temporary file in the same folder, flushed to the disk, then
//   renamed over the old one), so a crash or a full disk mid-save leaves the previous progress intact.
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
    // Appended to the save file's path for the temporary file of a save in progress.
    static constexpr const char* TEMP_SUFFIX = ".tmp";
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
