// Decoder benchmark: quibra's image decoder beside giflib's DGifSlurp and stb_image's GIF
// loader, on the same files held in memory; then each from the file: the whole program on it
// (its run in this process: the file opened and read as the program reads it, the report, the
// decode, the first view drawn and the end of its input), beside giflib and stb_image opening
// the same file. Prints the median decoded megapixels a second. A small picture is decoded
// several times in each timed round, so that a round lasts long enough to be timed.
#include <gif_lib.h>
#include <malloc.h>
#include <stb/stb_image.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver.h"
#include "harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
std::FILE* report;  // the real standard output; the decoder's own report goes to /dev/null

struct Memory {
    const Bytes* bytes;
    std::size_t at;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* m = static_cast<Memory*>(gif->UserData);
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, k);
    m->at += k;
    return static_cast<int>(k);
}

// Each decoder answers 1.0 when it decoded at least one image of the file, 0.0 on failure.
double Quibra(const Bytes& b) {
    static Harness h;  // (a fresh decoder and canvas each time, as the program has for a file)
    return DecodeGifBytes(h, b.data(), b.size()) > 0 ? 1.0 : 0.0;
}

double Giflib(const Bytes& b) {
    Memory m{&b, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&m, ReadMemory, &error);
    if (gif == nullptr) return 0;
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    DGifCloseFile(gif, &error);
    return ok ? 1.0 : 0.0;
}

double Stb(const Bytes& b) {
    int x = 0, y = 0, comp = 0;
    stbi_uc* pixels = stbi_load_from_memory(b.data(), static_cast<int>(b.size()), &x, &y, &comp, 0);
    if (pixels == nullptr) return 0;
    stbi_image_free(pixels);
    return 1.0;
}

// From the file named here: the whole program, and the peers opening the file themselves.
const char* fileName = nullptr;

double QuibraFile(const Bytes&) {
    char program[] = "quibra";
    char* words[] = {program, const_cast<char*>(fileName), nullptr};
    std::rewind(stdin);  // (its input is /dev/null: the viewer ends at its end, after the first view)
    return QuibraMain(2, words) == 0 ? 1.0 : 0.0;
}

double GiflibFile(const Bytes&) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(fileName, &error);
    if (gif == nullptr) return 0;
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    DGifCloseFile(gif, &error);
    return ok ? 1.0 : 0.0;
}

double StbFile(const Bytes&) {
    int x = 0, y = 0, comp = 0;
    stbi_uc* pixels = stbi_load(fileName, &x, &y, &comp, 0);
    if (pixels == nullptr) return 0;
    stbi_image_free(pixels);
    return 1.0;
}

// Pages the process has been given since it started.
long PagesGiven() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// Times the decoders in turn, round after round, so that a slow spell of the machine
// falls on all of them alike; answers each one's median seconds, or -1 on failure, and
// adds the pages each was given to pages.
std::vector<double> MedianSeconds(const std::vector<double (*)(const Bytes&)>& decoders, const Bytes& b, int reps,
                                  int repeat, std::vector<long>& pages) {
    std::vector<std::vector<double>> times(decoders.size());
    for (int i = 0; i < reps; ++i) {
        for (std::size_t d = 0; d < decoders.size(); ++d) {
            const long given = PagesGiven();
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < repeat; ++k) {
                if (decoders[d](b) == 0) return std::vector<double>(decoders.size(), -1);
            }
            times[d].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeat);
            pages[d] += PagesGiven() - given;
        }
    }
    std::vector<double> medians;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "use: bench_decoders [-r REPS] FILE.gif...\n");
        return 2;
    }
    // Every decoder's memory is kept by the allocator and handed out again in the next
    // round. Left to itself, glibc maps some large blocks afresh each round and keeps others,
    // depending on their sizes and on what was freed before, and the kernel's cost of a
    // fresh page (several microseconds here) would fall on one decoder and not another.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    report = fdopen(dup(1), "w");
    if (report == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) return 2;
    if (std::freopen("/dev/null", "r", stdin) == nullptr) return 2;
    int reps = 9;
    int first = 1;
    if (argc > 3 && std::strcmp(argv[1], "-r") == 0) {
        reps = std::atoi(argv[2]);
        first = 3;
    }
    std::vector<long> given(3, 0);  // pages each decoder was given
    std::fprintf(report, "%-16s %10s %10s %10s %12s %10s\n", "file", "quibra", "giflib", "stb_image",
                 "vs giflib", "vs stb");
    std::fprintf(report, "%-16s %10s %10s %10s %12s %10s\n", "", "MP/s", "MP/s", "MP/s", "", "");
    for (int i = first; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const Bytes bytes(std::istreambuf_iterator<char>(in), {});
        if (bytes.size() < 10) {
            std::fprintf(report, "%s: cannot read\n", argv[i]);
            return 1;
        }
        const double pixels = double(bytes[6] | bytes[7] << 8) * double(bytes[8] | bytes[9] << 8) / 1e6;
        const int repeat = std::max(1, static_cast<int>(4.0 / pixels));  // about 4 megapixels a round
        const std::vector<double> m = MedianSeconds({Quibra, Giflib, Stb}, bytes, reps, repeat, given);
        const double q = m[0], g = m[1], s = m[2];
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        std::fprintf(report, "%-16s %10.1f %10.1f %10.1f %11.2fx %9.2fx\n", name.c_str(), pixels / q, pixels / g,
                     pixels / s, g / q, s / q);
        std::fflush(report);
    }
    std::fprintf(report, "fresh pages from the system in all rounds: quibra %ld, giflib %ld, stb_image %ld\n",
                 given[0], given[1], given[2]);

    std::fprintf(report, "\nfrom the file: the whole program (first view at 79 x 24 included) beside the peers\n");
    std::fprintf(report, "%-16s %10s %10s %10s %12s %10s\n", "file", "quibra", "giflib", "stb_image",
                 "vs giflib", "vs stb");
    std::fprintf(report, "%-16s %10s %10s %10s %12s %10s\n", "", "MP/s", "MP/s", "MP/s", "", "");
    for (int i = first; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const Bytes bytes(std::istreambuf_iterator<char>(in), {});
        const double pixels = double(bytes[6] | bytes[7] << 8) * double(bytes[8] | bytes[9] << 8) / 1e6;
        const int repeat = std::max(1, static_cast<int>(4.0 / pixels));
        fileName = argv[i];
        const std::vector<double> m = MedianSeconds({QuibraFile, GiflibFile, StbFile}, bytes, reps, repeat, given);
        const double q = m[0], g = m[1], s = m[2];
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        if (q < 0) {
            std::fprintf(report, "%s: the program did not read it\n", name.c_str());
            return 1;
        }
        std::fprintf(report, "%-16s %10.1f %10.1f %10.1f %11.2fx %9.2fx\n", name.c_str(), pixels / q, pixels / g,
                     pixels / s, g / q, s / q);
        std::fflush(report);
    }
    return 0;
}
