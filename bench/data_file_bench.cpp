// Loading a 10,000-type data file, beside reading the same file's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/data_writers/dat_writer.h"
#include "world/types/object_type_registry.h"

namespace {

// Whichever benchmark runs first writes the file; later calls find path filled and return the same
// name, so both benchmarks measure the same bytes.
const std::string& largeDataFile()
{
    static std::string path;
    if (path.empty()) {
        char tmpl[] = "/tmp/zunt-dat-bench-XXXXXX";
        int fd = mkstemp(tmpl);
        // mkstemp leaves the new file open, but only its name is needed, because writeDatFile
        // works from the path.
        if (fd >= 0)
            close(fd);
        path = tmpl;
        writeDatFile(path, makeLargeDatFile(DatLayout::V780, datSignatureOfRow(16), 10000, 40000));
        // Registered after path is constructed, so the handler runs before path is destroyed and
        // can still read the name.
        std::atexit([] { unlink(path.c_str()); });
    }
    return path;
}

void BM_ReadDataFileBytes(benchmark::State& state)
{
    const std::string& path = largeDataFile();
    std::vector<char> buffer(1 << 16);
    size_t total = 0;
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "rb");
        size_t n;
        // Starts again at zero on each pass, so that after the loop total is the size of one file,
        // ready to be multiplied by the iterations.
        total = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0)
            total += n;
        fclose(f);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_ReadDataFileBytes);

void BM_LoadDataFile(benchmark::State& state)
{
    const std::string& path = largeDataFile();
    // Measured outside the timed loop; it serves only to turn the load time into a byte rate
    // comparable with the plain read.
    long size = 0;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        fseek(f, 0, SEEK_END);
        size = ftell(f);
        fclose(f);
    }
    for (auto _ : state) {
        bool ok = ObjectTypeRegistry::getInstance()->loadDataFile(path, 854);
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("load failed");
        // Frees the types without the unload lines.
        ObjectTypeRegistry::destroyInstance();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_LoadDataFile);

}  // namespace
