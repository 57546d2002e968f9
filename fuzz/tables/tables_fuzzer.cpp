// Feeds one table to the 'cmap', 'name' or 'post' reader (the first byte
// chooses which). Whatever the reader keeps must save, and what it saved
// must load again without repairs and save to the same bytes.
#include <cstdlib>
#include <cstring>

#include "zel/model/CmapTable.h"
#include "zel/model/NameTable.h"
#include "zel/model/PostTable.h"

using common::ByteView;
using common::Result;

using namespace zel;

namespace {

template <typename Table>
void Check(ByteView data) {
    Table table;
    TableNotes notes;
    if (!table.LoadFromTable(data, &notes)) return;
    std::vector<uint8_t> first;
    if (const Result<uint32_t> saved = table.SaveToTable(first); !saved) {
        // Only an oversized table may be refused, and then with a reason.
        if (saved.error().empty()) abort();
        return;
    }
    Table again;
    TableNotes repairs;
    if (!again.LoadFromTable(ByteView(first), &repairs) || !repairs.items.empty()) abort();
    std::vector<uint8_t> second;
    const Result<uint32_t> savedAgain = again.SaveToTable(second);
    if (!savedAgain || *savedAgain != first.size() || second != first) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const ByteView table(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            Check<CmapTable>(table);
            break;
        case 1:
            Check<NameTable>(table);
            break;
        default:
            Check<PostTable>(table);
            break;
    }
    return 0;
}
