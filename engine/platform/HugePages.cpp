/*
 * Restarts the program once with a glibc setting that must be in the environment before malloc
 * starts. On success execv replaces the process, so the call belongs before any work that must not
 * be lost or repeated.
 */
#include "engine/platform/HugePages.h"

#if defined(__linux__) && defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif
#define MR_HUGE_PAGES_RELAUNCH 1
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#undef MR_HUGE_PAGES_RELAUNCH
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#undef MR_HUGE_PAGES_RELAUNCH
#endif
#endif

namespace eng {

#ifdef MR_HUGE_PAGES_RELAUNCH
namespace {
constexpr const char* kTunable = "glibc.malloc.hugetlb";

bool KernelGivesHugePagesOnRequest() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string setting;
    std::getline(in, setting);
    // The kernel brackets the active choice, as in "always [madvise] never". An unreadable file
    // leaves the string empty and means no relaunch.
    return setting.find("[madvise]") != std::string::npos;
}

bool UnderValgrind() {
#ifdef RUNNING_ON_VALGRIND
    if (RUNNING_ON_VALGRIND) return true;
#endif
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "vgpreload");
}
}  // namespace

void RelaunchWithHugePages(char** argv) {
    if (!argv || !argv[0]) return;
    const char* current = std::getenv("GLIBC_TUNABLES");
    // This also stops a loop, since the relaunched program finds the name added here.
    if (current && std::strstr(current, kTunable)) return;
    if (UnderValgrind() || !KernelGivesHugePagesOnRequest()) return;
    // Copied because setenv may invalidate the pointer from getenv.
    const std::string before = current ? current : "";
    const std::string tunables = (before.empty() ? "" : before + ":") + kTunable + "=1";
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
    // The link names the running binary whatever argv[0] or the working directory says.
    execv("/proc/self/exe", argv);
    // Still here: the relaunch failed; go on as we are.
    if (current)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}
#else
void RelaunchWithHugePages(char**) {}
#endif

}  // namespace eng
