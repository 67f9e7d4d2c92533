// Blocks of picture memory: zeroed, committed only as written, within the machine's memory.
#include "memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;  // the system does not say
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// A number of bytes in a control group's file ("max", or a number); UINT64_MAX when the file
// is missing or says there is no limit.
std::uint64_t LimitInFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return UINT64_MAX;
    unsigned long long value = 0;
    const bool number = std::fscanf(file, "%llu", &value) == 1;
    std::fclose(file);
    return number ? static_cast<std::uint64_t>(value) : UINT64_MAX;
}

// The memory limit of the process's control group and of those above it: memory.max under
// the unified hierarchy, memory.limit_in_bytes under the older one.
std::uint64_t ControlGroupLimit() {
    std::uint64_t least = UINT64_MAX;
    std::FILE* file = std::fopen("/proc/self/cgroup", "r");
    if (file == nullptr) return least;
    char line[4096];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        line[std::strcspn(line, "\n")] = '\0';
        // "0::/path" (unified) or "4:memory:/path"
        const char* path = std::strrchr(line, ':');
        if (path == nullptr) continue;
        const char* afterId = std::strchr(line, ':') + 1;
        const std::string controllers(afterId, static_cast<std::size_t>(path - afterId));
        std::string folder;
        const char* fileName;
        if (controllers.empty()) {
            folder = "/sys/fs/cgroup";
            fileName = "/memory.max";
        } else if (controllers == "memory") {
            folder = "/sys/fs/cgroup/memory";
            fileName = "/memory.limit_in_bytes";
        } else {
            continue;
        }
        // Inside a container the group's own folder is often mounted as the root: try both.
        least = std::min(least, LimitInFile(folder + fileName));
        std::string at = path + 1;  // the group below the root, and then each group above it
        while (!at.empty()) {
            least = std::min(least, LimitInFile(folder + "/" + at + fileName));
            const std::size_t slash = at.find_last_of('/');
            at.resize(slash == std::string::npos ? 0 : slash);
        }
    }
    std::fclose(file);
    return least;
}

// Huge pages hand the pages a decoded picture touches over in 2 MiB steps rather than 4 KiB
// ones: far fewer page faults. They are still committed only as they are touched.
constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t HugeArea = 4 * HugePage;  // an image must cover this much for them to pay

// Asks for huge pages over the whole 2 MiB pages inside [bytes, bytes + count).
void AskForHugePages(void* bytes, std::size_t count) {
#ifdef MADV_HUGEPAGE
    const auto at = reinterpret_cast<std::uintptr_t>(bytes);
    const auto first = (at + HugePage - 1) & ~(HugePage - 1);
    const auto last = (at + count) & ~(HugePage - 1);
    // (where the system offers none, the block keeps its ordinary pages)
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)bytes;
    (void)count;
#endif
}

}  // namespace

PixelMemory::PixelMemory() : physical_(PhysicalMemory()) {}

bool PixelMemory::Fits(std::uint64_t bytes) const {
    if (held_ > physical_ || bytes > physical_ - held_) return false;
    return limit == 0 || (held_ <= limit && bytes <= limit - held_);
}

bool PixelMemory::Take(std::uint64_t bytes) {
    if (!Fits(bytes)) return false;
    held_ += bytes;
    return true;
}

void* PixelMemory::Allocate(std::uint64_t bytes) {
    if (!Fits(bytes)) return nullptr;
    void* block = mmap(nullptr, bytes == 0 ? 1 : bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    held_ += bytes;
    return block;
}

void PixelMemory::Release(void* block, std::uint64_t bytes) {
    if (block == nullptr) return;
    munmap(block, bytes == 0 ? 1 : bytes);
    held_ -= bytes;
}

void PixelMemory::Shrink(void* block, std::uint64_t bytes, std::uint64_t kept) {
    if (block == nullptr || kept >= bytes) return;
    const auto pageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // The whole pages after the kept bytes go back to the system; a block is always at least a
    // byte long (as Allocate and Release have it).
    const std::uint64_t from = ((kept == 0 ? 1 : kept) + pageSize - 1) / pageSize * pageSize;
    if (from < bytes) munmap(static_cast<std::uint8_t*>(block) + from, bytes - from);
    held_ -= bytes - kept;
}

void PixelMemory::AdviseRows(void* block, std::size_t rowBytes, std::uint64_t top, std::uint64_t rows,
                             std::size_t touched) {
    // A huge page holds many rows of a screen: it pays where the image fills at least half of
    // each row it crosses, so that it commits at most twice what the image writes, and covers
    // a few huge pages at least. A tall narrow image (a column down a huge screen) would
    // otherwise commit 2 MiB for every few rows, where ordinary pages commit 4 KiB a row
    // (sparse screen).
    if (rows == 0 || 2 * touched < rowBytes || rows * rowBytes < HugeArea) return;
    AskForHugePages(static_cast<std::uint8_t*>(block) + top * rowBytes, rows * rowBytes);
}

std::uint64_t DefaultPictureBudget() {
    std::uint64_t usable = std::min(PhysicalMemory(), ControlGroupLimit());
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        usable = std::min<std::uint64_t>(usable, space.rlim_cur);
    return std::min<std::uint64_t>(std::uint64_t{1} << 30, usable / 4);
}

// A size in bytes: digits and then K, M or G (powers of 1024, "KiB" and "k" alike), or
// nothing for bytes; 0 when it is no size or none at all.
std::uint64_t MemorySize(const char* text) {
    std::uint64_t value = 0;
    const char* at = text;
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (value > (UINT64_MAX - 9) / 10) return 0;
        value = value * 10 + static_cast<std::uint64_t>(*at - '0');
    }
    if (at == text) return 0;
    int shift = 0;
    switch (std::tolower(static_cast<unsigned char>(*at))) {
    case 'k': shift = 10; break;
    case 'm': shift = 20; break;
    case 'g': shift = 30; break;
    default: break;
    }
    if (shift != 0) {
        ++at;
        if (std::strcmp(at, "iB") == 0 || std::strcmp(at, "B") == 0) at += std::strlen(at);
    } else if (std::strcmp(at, "B") == 0) {
        ++at;
    }
    if (*at != '\0' || value > (UINT64_MAX >> shift)) return 0;
    return value << shift;
}
