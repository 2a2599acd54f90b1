#pragma once
// The web build's resource store backend with PhysicsFS's interface (the part the engine uses): the store
// is a list of folders of the page's file system (the packed assets preloaded into memory), searched in
// mount order. Implemented in web/shim/PhysfsFolders.cpp. Archives are not mounted in the web build.
#include <cstdint>

extern "C" {
typedef int64_t PHYSFS_sint64;
typedef uint64_t PHYSFS_uint64;
typedef struct PHYSFS_File {
    void* opaque;
} PHYSFS_File;

typedef enum PHYSFS_FileType {
    PHYSFS_FILETYPE_REGULAR,
    PHYSFS_FILETYPE_DIRECTORY,
    PHYSFS_FILETYPE_SYMLINK,
    PHYSFS_FILETYPE_OTHER
} PHYSFS_FileType;

typedef struct PHYSFS_Stat {
    PHYSFS_sint64 filesize;
    PHYSFS_sint64 modtime;
    PHYSFS_sint64 createtime;
    PHYSFS_sint64 accesstime;
    PHYSFS_FileType filetype;
    int readonly;
} PHYSFS_Stat;

typedef enum PHYSFS_ErrorCode {
    PHYSFS_ERR_OK,
    PHYSFS_ERR_OTHER_ERROR,
    PHYSFS_ERR_OUT_OF_MEMORY,
    PHYSFS_ERR_NOT_INITIALIZED,
    PHYSFS_ERR_IS_INITIALIZED,
    PHYSFS_ERR_ARGV0_IS_NULL,
    PHYSFS_ERR_UNSUPPORTED,
    PHYSFS_ERR_PAST_EOF,
    PHYSFS_ERR_FILES_STILL_OPEN,
    PHYSFS_ERR_INVALID_ARGUMENT,
    PHYSFS_ERR_NOT_MOUNTED,
    PHYSFS_ERR_NOT_FOUND,
    PHYSFS_ERR_SYMLINK_FORBIDDEN,
    PHYSFS_ERR_NO_WRITE_DIR,
    PHYSFS_ERR_OPEN_FOR_READING,
    PHYSFS_ERR_OPEN_FOR_WRITING,
    PHYSFS_ERR_NOT_A_FILE,
    PHYSFS_ERR_READ_ONLY,
    PHYSFS_ERR_CORRUPT,
    PHYSFS_ERR_SYMLINK_LOOP,
    PHYSFS_ERR_IO,
    PHYSFS_ERR_PERMISSION,
    PHYSFS_ERR_NO_SPACE,
    PHYSFS_ERR_BAD_FILENAME,
    PHYSFS_ERR_BUSY,
    PHYSFS_ERR_DIR_NOT_EMPTY,
    PHYSFS_ERR_OS_ERROR,
    PHYSFS_ERR_DUPLICATE,
    PHYSFS_ERR_BAD_PASSWORD,
    PHYSFS_ERR_APP_CALLBACK
} PHYSFS_ErrorCode;

int PHYSFS_init(const char* argv0);
int PHYSFS_deinit(void);
int PHYSFS_isInit(void);
void PHYSFS_permitSymbolicLinks(int allow);
int PHYSFS_mount(const char* newDir, const char* mountPoint, int appendToPath);
int PHYSFS_unmount(const char* oldDir);
int PHYSFS_stat(const char* fname, PHYSFS_Stat* stat);
PHYSFS_File* PHYSFS_openRead(const char* filename);
PHYSFS_sint64 PHYSFS_fileLength(PHYSFS_File* handle);
PHYSFS_sint64 PHYSFS_readBytes(PHYSFS_File* handle, void* buffer, PHYSFS_uint64 len);
int PHYSFS_close(PHYSFS_File* handle);
char** PHYSFS_enumerateFiles(const char* dir);
void PHYSFS_freeList(void* listVar);
PHYSFS_ErrorCode PHYSFS_getLastErrorCode(void);
const char* PHYSFS_getErrorByCode(PHYSFS_ErrorCode code);
}
