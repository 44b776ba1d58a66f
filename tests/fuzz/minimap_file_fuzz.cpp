// Minimap cache-file reader on arbitrary bytes. The first byte picks where the input lands in the
// file: 0 the whole file, 1 after whole colours and speeds (the mark count and the marks), 2 after
// the colours and 257 x the second byte of speeds. What an area saves must read back and save the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/file_utils.h"
#include "world/minimap_area.h"

namespace {

std::string g_folder;
std::string g_file;

bool writeFile(const std::string& bytes)
{
    FILE* f = fopen(g_file.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

std::string readFile()
{
    std::string out;
    FILE* f = fopen(g_file.c_str(), "rb");
    if (!f)
        return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A cut file is reported on standard output. The file lies in a folder of its own on the
    // search path, where the area reads and saves it (the working directory holds the corpus).
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    // Memory-backed where there is such a folder: every save syncs its file.
    char shm[] = "/dev/shm/zunt-minimap-fuzz-XXXXXX";
    char tmp[] = "/tmp/zunt-minimap-fuzz-XXXXXX";
    char* folder = mkdtemp(shm);
    if (!folder)
        folder = mkdtemp(tmp);
    if (!folder)
        abort();
    g_folder = folder;
    g_file = g_folder + "/00000007.map";
    searchPath.push_back(g_folder);
    atexit([] {
        unlink(g_file.c_str());
        rmdir(g_folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string file;
    size_t rest = 1;
    switch (data[0] % 3) {
    case 0: break;
    case 1: file.assign(2 * MinimapArea::TILES, '\x05'); break;
    default:
        if (size < 2)
            return 0;
        file.assign(MinimapArea::TILES + 257 * data[1], '\x03');
        rest = 2;
        break;
    }
    file.append(reinterpret_cast<const char*>(data + rest), size - rest);
    if (!writeFile(file))
        abort();

    std::string saved[2];
    for (std::string& bytes : saved) {
        MinimapArea area(0, 0, 7);
        if (area.getMarks().size() > MinimapArea::MAX_MARKS)
            abort();
        if (!area.save())
            abort();
        bytes = readFile();
    }
    if (saved[0].size() < 2 * MinimapArea::TILES + 4 || saved[0] != saved[1])
        abort();
    return 0;
}
