// Feeds arbitrary bytes to the record-file readers of smsc.dat, phones.dat
// and the group files. Besides not crashing, the readers must keep only
// whole records: the directory entries and the group file's names read
// back must encode to exactly the bytes they were read from.
#include "sendora/sending/RecordFiles.h"

#include <cstdlib>

using namespace sendora::sending;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PasswordProtector protector = [] {
        std::array<uint8_t, PasswordProtector::kKeyBytes> key;
        key.fill(0x5A);
        return PasswordProtector::WithKey(key);
    }();
    const std::span<const uint8_t> bytes(data, size);

    const auto centres = ParseProviders(bytes, protector);
    if (centres.goodBytes > size || (!centres.problem && centres.goodBytes != size)) std::abort();

    const auto people = ParseDirectory(bytes);
    if (people.goodBytes > size || (!people.problem && people.goodBytes != size)) std::abort();
    RecordWriter w;
    for (const DirectoryEntry& e : people.records) WriteDirectoryEntry(w, e);
    if (w.Bytes().size() != people.goodBytes || !std::equal(w.Bytes().begin(), w.Bytes().end(), bytes.begin()))
        std::abort();

    const auto names = ParseNameRecords(bytes);
    if (names.goodBytes > size || (!names.problem && names.goodBytes != size)) std::abort();
    RecordWriter n;
    for (const std::string& name : names.records) WriteNameRecord(n, name);
    if (n.Bytes().size() != names.goodBytes || !std::equal(n.Bytes().begin(), n.Bytes().end(), bytes.begin()))
        std::abort();
    return 0;
}
