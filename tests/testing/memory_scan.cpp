#include "testing/memory_scan.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace tsn::testing {
namespace {

struct Region {
    unsigned long from = 0;
    unsigned long to = 0;
};

// Larger mappings are reservations (the sanitizers' shadow memory), never the program's data.
constexpr unsigned long kLargestRegion = 4ul << 30;
constexpr std::size_t kWindow = 1 << 20;

} // namespace

std::size_t countInOwnMemory(const QByteArray& maskedSecret, char mask)
{
    const std::size_t length = std::size_t(maskedSecret.size());
    if (length == 0)
        return 0;
    // A buffer of its own mapping, left out of the scan: it holds copies of what it reads.
    const std::size_t bufferSize = kWindow + length;
    auto* buffer = static_cast<unsigned char*>(
        ::mmap(nullptr, bufferSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (buffer == MAP_FAILED)
        return std::size_t(-1);
    const auto own = reinterpret_cast<unsigned long>(buffer);

    std::vector<Region> regions;
    if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, maps)) {
            Region r;
            char perms[5] = {};
            if (std::sscanf(line, "%lx-%lx %4s", &r.from, &r.to, perms) != 3 || perms[0] != 'r')
                continue;
            if (r.to - r.from > kLargestRegion || (r.from <= own && own < r.to))
                continue;
            regions.push_back(r);
        }
        std::fclose(maps);
    }

    std::size_t found = 0;
    const int memory = ::open("/proc/self/mem", O_RDONLY);
    for (const Region& r : regions) {
        for (unsigned long at = r.from; at < r.to; at += kWindow) {
            const std::size_t want = std::min<unsigned long>(bufferSize, r.to - at);
            const ssize_t got = ::pread(memory, buffer, want, off_t(at));
            if (got < ssize_t(length))
                continue; // a page that cannot be read ([vvar], a guard)
            // The window overlaps the next by length - 1 bytes; count each start once.
            const std::size_t starts =
                std::min<std::size_t>(std::size_t(got) - length + 1, kWindow);
            const int first = static_cast<unsigned char>(maskedSecret[0] ^ mask);
            for (std::size_t i = 0; i < starts; ++i) {
                const void* next = std::memchr(buffer + i, first, starts - i);
                if (!next)
                    break;
                i = std::size_t(static_cast<const unsigned char*>(next) - buffer);
                std::size_t j = 1;
                while (j < length && char(buffer[i + j] ^ mask) == maskedSecret[qsizetype(j)])
                    ++j;
                if (j == length)
                    ++found;
            }
        }
    }
    ::close(memory);
    ::munmap(buffer, bufferSize);
    return found;
}

} // namespace tsn::testing
