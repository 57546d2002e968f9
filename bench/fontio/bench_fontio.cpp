// Load and save of whole fonts by the font model, next to fontTools doing
// the same work (the ten tables decompiled, every glyph expanded, saved).
#include "common/WholeFileReader.h"
#include "zel/model/CmapTable.h"
#include "zel/model/Font.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

using common::ByteView;
using common::FileResult;
using common::ReadWholeFile;

using namespace zel;

namespace {

// Indexes used by the BENCHMARK_CAPTURE lines below: 0 DejaVuSans, 1 FreeSerif, 2 ipag, 3
// HanaMinA, so reordering this list changes which font each benchmark gets.
const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf"};

// Runs the script named by FONTTOOLS_SCRIPT under python3 with the quoted path and the argument 3,
// and takes the first number it prints as seconds; 0 when the script cannot be started or prints
// no number.
double FontToolsSeconds(const std::string& path) {
    static std::map<std::string, double> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string command = std::string("/usr/bin/python3 ") + FONTTOOLS_SCRIPT + " '" + path + "' 3";
    double seconds = 0.0;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &seconds) != 1) seconds = 0.0;
        ::pclose(p);
    }
    // Even a 0 is cached, so each path starts the script at most once per process, however many
    // times the benchmark is run.
    return cache[path] = seconds;
}

void LoadAndSave(benchmark::State& state, const char* path) {
    std::vector<uint8_t> file;
    if (const FileResult read = ReadWholeFile(path, file); !read.ok()) {
        state.SkipWithError(read.error().c_str());
        return;
    }
    // Called before the clock starts, so the script's own run is not counted in our time.
    const double fontTools = FontToolsSeconds(path);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A fresh Font each iteration, so every pass really loads and saves rather than reusing an
        // earlier result.
        Font font;
        benchmark::DoNotOptimize(font.LoadFromMemory(ByteView(file)));
        std::vector<uint8_t> saved;
        benchmark::DoNotOptimize(font.BuildFontFile(saved).ok());
        benchmark::DoNotOptimize(saved.data());
    }
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["fonttools_ms"] = fontTools * 1000.0;
    // When the script failed (0 seconds), this ratio is 0 as well.
    state.counters["times_faster"] = ours > 0 ? fontTools / ours : 0.0;
}

// The two halves on their own, to see where the time goes.
void LoadOnly(benchmark::State& state, const char* path) {
    std::vector<uint8_t> file;
    if (const FileResult read = ReadWholeFile(path, file); !read.ok()) {
        state.SkipWithError(read.error().c_str());
        return;
    }
    for (auto _ : state) {
        Font font;
        benchmark::DoNotOptimize(font.LoadFromMemory(ByteView(file)));
    }
}

void SaveOnly(benchmark::State& state, const char* path) {
    // Loaded once, outside the loop: only BuildFontFile is timed, each time into a new vector.
    Font font;
    if (!font.LoadFromFile(path)) {
        state.SkipWithError("the font could not be loaded");
        return;
    }
    for (auto _ : state) {
        std::vector<uint8_t> saved;
        benchmark::DoNotOptimize(font.BuildFontFile(saved).ok());
        benchmark::DoNotOptimize(saved.data());
    }
}

// A 'cmap' table of 65,535 encoding records that all point at one small
// format-4 subtable (512 KB of records): each offset is read once.
void CmapSharedSubtable(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    auto u16 = [&](uint32_t v) {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
    };
    // The most records a 16-bit count can hold. offset = 4 + 8 * 65535 = 524284: the 4-byte header
    // plus 8 bytes per record, so every record points just past the records.
    const uint32_t records = 0xFFFF;
    u16(0);
    u16(records);
    const uint32_t offset = 4 + 8 * records;
    // Each record: platform 3, encoding r, and the 32-bit offset as two big-endian halves.
    for (uint32_t r = 0; r < records; ++r) {
        u16(3);
        u16(r);
        u16(offset >> 16);
        u16(offset & 0xFFFF);
    }
    // Segments 0x41..0x43 (+1) and the closing 0xFFFF.
    for (uint32_t v : {4u, 32u, 0u, 4u, 0u, 0u, 0u, 0x43u, 0xFFFFu, 0u, 0x41u, 0xFFFFu, 1u, 1u, 0u, 0u}) u16(v);
    for (auto _ : state) {
        CmapTable cmap;
        TableNotes notes;
        benchmark::DoNotOptimize(cmap.LoadFromTable(ByteView(bytes), &notes));
    }
    state.counters["records"] = records;
}

// A 200 MB file (sparse: zeros after the directory) whose ten kept tables
// all run over the same bytes, loaded from the file: the bytes are read
// once, however many tables share them.
void OverlappingTablesFromFile(benchmark::State& state) {
    constexpr uint32_t kSize = 200u << 20;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bench-overlap-" + std::to_string(::getpid()) + ".ttf");
    std::vector<uint8_t> head;
    auto u16 = [&](uint32_t v) {
        head.push_back(uint8_t(v >> 8));
        head.push_back(uint8_t(v));
    };
    // The tags in sorted order, as a table directory lists them.
    const char* const tags[] = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};
    // 172 = the 12-byte header plus ten 16-byte table records: the tables begin right after the
    // directory.
    const uint32_t start = 12 + 16 * 10;
    // sfnt version 0x00010000 as two words, then ten tables, then search fields left 0.
    for (uint32_t v : {1u, 0u, 10u, 0u, 0u, 0u}) u16(v);
    for (const char* tag : tags) {
        head.insert(head.end(), tag, tag + 4);
        // Checksum 0, offset start and length kSize - start, so each table reaches exactly to the
        // end of the file.
        for (uint32_t v : {0u, start, kSize - start}) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        }
    }
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    }
    std::error_code ec;
    std::filesystem::resize_file(path, kSize, ec);
    if (ec) {
        state.SkipWithError(ec.message().c_str());
        return;
    }
    for (auto _ : state) {
        Font font;
        benchmark::DoNotOptimize(font.LoadFromFile(path.string()));
    }
    // Removed once the iterations end; a failure to remove is ignored through ec.
    std::filesystem::remove(path, ec);
    state.counters["file_MB"] = kSize >> 20;
}

BENCHMARK(CmapSharedSubtable)->Unit(benchmark::kMillisecond);
BENCHMARK(OverlappingTablesFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadOnly, DejaVuSans, kFonts[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveOnly, DejaVuSans, kFonts[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadOnly, ipag, kFonts[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveOnly, ipag, kFonts[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadOnly, HanaMinA, kFonts[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveOnly, HanaMinA, kFonts[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAndSave, DejaVuSans, kFonts[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAndSave, FreeSerif, kFonts[1])->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main(), which runs every benchmark registered above.
BENCHMARK_MAIN();
