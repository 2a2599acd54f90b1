#pragma once
// eng::RelaunchWithHugePages: a frame of the game touches thousands of small heap objects (components,
// transforms, renderers, physics proxies) spread over tens of megabytes, and on 4 KiB pages most of those
// touches cost a TLB miss, which a virtual machine makes slower still. glibc's malloc can back its heap
// with transparent huge pages, but only when asked through GLIBC_TUNABLES before the program starts.
//
// Called first thing in main: when the kernel gives huge pages on request (transparent_hugepage "madvise")
// and nothing has chosen otherwise, the program executes itself again with glibc.malloc.hugetlb=1 added
// to GLIBC_TUNABLES, with the same arguments. It returns, and the program runs as it is, when:
//   - the platform is not Linux with glibc, or the program runs under a sanitizer or under valgrind
//     (which would not follow the new program),
//   - GLIBC_TUNABLES already names glibc.malloc.hugetlb (set it to 0 to keep normal pages),
//   - the kernel's setting is "always" (huge pages already) or "never",
//   - the relaunch fails (the environment is put back as it was).
namespace eng {

void RelaunchWithHugePages(char** argv);

}  // namespace eng
