/*
 * Opens the folder itself and keeps that descriptor, with a non-blocking exclusive flock on it, in
 * m_Fd until Release.
 */
#include "src/boot/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DataFolderLock::~DataFolderLock() {
    Release();
}

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    // An earlier lock is dropped first, so a failed call leaves this object holding none.
    Release();
#ifdef __EMSCRIPTEN__
    (void)folder;
    (void)error;
    // Success here leaves m_Fd at -1, so held() still answers false.
    return true;
#else
    // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep the
    // folder locked after the game ends.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "the data folder '" + folder + "' cannot be opened: " + std::strerror(errno);
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // The message is built before close, which may change errno.
        error = errno == EWOULDBLOCK
                    ? "another copy of the game is running on the data folder '" + folder +
                          "'; close it first, or give this one a folder of its own with --data-dir"
                    : "the data folder '" + folder + "' cannot be locked: " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
#endif
}

void DataFolderLock::Release() {
    if (m_Fd < 0) return;
    ::close(m_Fd);  // closing the last descriptor drops the lock
    m_Fd = -1;
}
