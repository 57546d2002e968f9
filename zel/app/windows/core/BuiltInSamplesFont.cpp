/*
 * Unpacks the compiled-in font data on the first call only, then returns views of that one lasting
 * copy, so the bytes outlive every caller.
 */
#include "BuiltInSamplesFont.h"

#include "zel/model/ResourceData.h"

#include <vector>

namespace zel {

common::ByteView BuiltInSamplesFont() {
    static const std::vector<uint8_t> payload = [] {
        const common::ByteView stored = BuiltInSamplesFontData();
        return ReadResourcePayload(stored.data(), stored.size());
    }();
    return common::ByteView(payload.data(), payload.size());
}

}  // namespace zel
