// Feeds arbitrary bytes to the record-file readers of smsc.dat and
// phones.dat. Besides not crashing, the readers must keep only whole
// records: the directory entries read back must encode to exactly the
// bytes they were read from.
#include "RecordFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PasswordProtector protector = [] {
        std::array<uint8_t, PasswordProtector::kKeyBytes> key;
        key.fill(0x5A);
        return PasswordProtector::WithKey(key);
    }();
    const std::span<const uint8_t> bytes(data, size);

    const auto centres = ParseProviders(bytes, protector);
    if (centres.goodBytes > size || (centres.problem.empty() && centres.goodBytes != size)) std::abort();

    const auto people = ParseDirectory(bytes);
    if (people.goodBytes > size || (people.problem.empty() && people.goodBytes != size)) std::abort();
    RecordWriter w;
    for (const DirectoryEntry& e : people.records) WriteDirectoryEntry(w, e);
    if (w.Bytes().size() != people.goodBytes || !std::equal(w.Bytes().begin(), w.Bytes().end(), bytes.begin()))
        std::abort();
    return 0;
}
