// zelfont: loads, saves and inspects fonts with the editor's font model.
// A tool for tests and benchmarks; messages the editor would show in a
// message box are printed on standard error. It uses no Qt, so that its
// start-up is the font model's own (pictures are zelview's).
#include "Commands.h"
#include "tools/common/CommandTable.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zel;

namespace {

// Loading a large font makes many allocations, which the system backs page
// by page, a page fault each, unless the heap lies on large pages. For an
// input of half a megabyte or more the heap grows at once by as much as the
// largest fonts' loads take, that part is asked to be backed by large pages
// before anything in it is touched, and the heap keeps what is freed; only
// the large pages touched take memory.
void* volatile heapBelowLargePages = nullptr;  // kept, never freed

void HeapOnLargePages(const char* input) {
    struct stat st {};
    if (::stat(input, &st) != 0 || st.st_size < (off_t{512} << 10)) return;
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    constexpr size_t kStep = size_t{16} << 20;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // large arrays from the heap too
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // The heap grows by the step; malloc touches only the ends of the block.
    void* step = std::malloc(kStep);
    if (!step) return;
    const uintptr_t stepAddress = reinterpret_cast<uintptr_t>(step);
    const uintptr_t begin = (stepAddress + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(::sbrk(0)) & ~(kLargePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(step);
    // What lies below the first large page is taken up and left untouched,
    // so that the allocations to come start on large pages.
    if (begin > stepAddress) heapBelowLargePages = std::malloc(begin - stepAddress);
}

const ToolCommand kCommands[] = {
    {"roundtrip", "roundtrip IN OUT      load IN and save it as OUT", RoundTripCommand},
    {"info", "info IN               list the tables loaded, the glyph count and what was dropped or repaired",
     InfoCommand},
    {"edit",
     "edit IN OUT OP...     apply glyph operations (select, insert, delete, clear, copy, paste,\n"
     "                        undo, redo, repeat) to IN, save OUT, print the undo captions;\n"
     "                        select:N,M names glyphs by glyph ID, counted from 0",
     EditCommand},
    {"outline",
     "outline IN OUT GLYPH OP...\n"
     "                      apply outline operations (select-contours, select-points, move, move-points,\n"
     "                        stretch, rotate, skew, direction, on-curve, off-curve, insert-points,\n"
     "                        delete-points, delete-contours, new-contour, copy, cut, paste, undo, redo,\n"
     "                        repeat) to the glyph of IN with glyph ID GLYPH (counted from 0), save OUT,\n"
     "                        print the undo captions",
     OutlineCommand},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3) HeapOnLargePages(argv[2]);  // IN, for every command
    return RunToolCommand("zelfont", kCommands, argc, argv);
}
