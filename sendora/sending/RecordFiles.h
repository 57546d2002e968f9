// The service centres (smsc.dat), the telephone directory (phones.dat) and
// the group files (Data/group.dat and one member file per group).
#pragma once

#include "FileIO.h"
#include "PasswordProtector.h"
#include "RecordCodec.h"
#include "common/result/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sendora::sending {

// One message centre of a service provider. Texts are UTF-8 in memory.
struct ProviderRecord {
    std::string name;
    std::string password;    // plain text in memory; sealed in the file
    std::string lineDevice;  // line device number as decimal digits
    std::string countryCode;
    std::string areaCode;
    std::string number;
    std::string maxChars;  // decimal digits
    int32_t autoSplit = 0;
    int32_t multiMessage = 0;
    std::vector<uint8_t> devConfig;  // modem configuration; empty when none was taken
    std::string maxMessages;         // decimal digits
    // The stored password when it is sealed but does not open (the key was
    // lost): Password is empty then, the centre cannot log on, and these
    // bytes are written back unchanged until a new password is entered.
    std::vector<uint8_t> unopenedPassword;

    bool operator==(const ProviderRecord&) const = default;
};

// One named recipient of the telephone directory.
struct DirectoryEntry {
    std::string name;
    std::string countryCode;
    std::string areaCode;
    std::string number;
    std::string service;  // centre name; empty: the default centre

    bool operator==(const DirectoryEntry&) const = default;
};

// How much of a record file is read. A real directory of a few hundred
// thousand entries (some 40 bytes each) stays far below both; a file made
// to exhaust memory is stopped by them (a record takes as little as 11
// bytes on disk, and its decoded form some ten times that).
inline constexpr uintmax_t kMaxRecordFileBytes = uintmax_t{64} << 20;
inline constexpr size_t kMaxRecordFileRecords = 1'000'000;

struct RecordFileLimits {
    // A longer file is not read at all.
    uintmax_t maxBytes = kMaxRecordFileBytes;
    // Records past this number are not read: the file loads as damaged.
    size_t maxRecords = kMaxRecordFileRecords;
};

// Where Sendora keeps its files: smsc.dat, phones.dat, Data/ and SMS/.
struct DataPaths {
    std::filesystem::path root;
    RecordFileLimits limits{};

    std::filesystem::path Providers() const { return root / "smsc.dat"; }
    std::filesystem::path Directory() const { return root / "phones.dat"; }
    std::filesystem::path DataFolder() const { return root / "Data"; }
    std::filesystem::path GroupNames() const { return DataFolder() / "group.dat"; }
    std::filesystem::path MailFolder() const { return root / "SMS"; }
    std::filesystem::path Outbox() const { return root / "SMS" / "Outbox"; }

    // $XDG_DATA_HOME/Sendora (default ~/.local/share/Sendora).
    static DataPaths Default();
};

// Records decoded from a record file. When the bytes end inside a record
// or a field is impossible, the complete records before it are kept and
// problem says where the damage starts; past maxRecords records the rest
// is left unread and tooMany is set. No problem when every byte was read.
template <typename Record>
struct ParsedRecords {
    std::vector<Record> records;
    size_t goodBytes = 0;
    std::optional<std::string> problem;
    bool tooMany = false;
};

// The outcome of loading a record file: its records, and for a damaged or
// unreadable file a message for the user (and the copy kept of the damage);
// no message when the file was read whole.
template <typename Record>
struct LoadedRecords {
    std::vector<Record> records;
    std::optional<std::string> problem;
    std::filesystem::path damagedCopy;
};

// Encoding of single records (the golden images of the tests use these).
void WriteProvider(RecordWriter& w, const ProviderRecord& r, PasswordProtector& protector);
ProviderRecord ReadProvider(RecordReader& r, PasswordProtector& protector);
void WriteDirectoryEntry(RecordWriter& w, const DirectoryEntry& e);
DirectoryEntry ReadDirectoryEntry(RecordReader& r);

// Decodes the records in bytes with readOne, at most maxRecords of them.
template <typename Record>
ParsedRecords<Record> ParseRecords(std::span<const uint8_t> bytes, const std::function<Record(RecordReader&)>& readOne,
                                   size_t maxRecords = kMaxRecordFileRecords);

// The group files hold one text per record: a group name, or a member's
// directory name.
void WriteNameRecord(RecordWriter& w, const std::string& name);
std::string ReadNameRecord(RecordReader& r);

ParsedRecords<ProviderRecord> ParseProviders(std::span<const uint8_t> bytes, PasswordProtector& protector,
                                             size_t maxRecords = kMaxRecordFileRecords);
ParsedRecords<DirectoryEntry> ParseDirectory(std::span<const uint8_t> bytes, size_t maxRecords = kMaxRecordFileRecords);
ParsedRecords<std::string> ParseNameRecords(std::span<const uint8_t> bytes, size_t maxRecords = kMaxRecordFileRecords);

// A record file longer than limits.maxBytes is never read, and so never
// written over unseen: before the first save replaces it, it is kept beside
// itself as path + ".unread" (then ".unread-2", ...), a second name of the
// same file that takes no room; a save that cannot keep it fails and leaves
// it. UnreadCopyName gives the name it has or will get there.
std::filesystem::path UnreadCopyName(const std::filesystem::path& path);

// Reads smsc.dat (created empty when missing). The list always holds at
// least one centre: an empty or wholly damaged file gives one empty centre.
// Centres whose stored password does not open are named in problem.
LoadedRecords<ProviderRecord> LoadProviders(const DataPaths& paths, PasswordProtector& protector);
// Rewrites smsc.dat whole, every password sealed. On failure (a text too
// long, no key, a write error) the old file stays and the error says why.
Result<void> SaveProviders(const DataPaths& paths, const std::vector<ProviderRecord>& providers,
                           PasswordProtector& protector);

// Reads phones.dat (created empty when missing); empty file: empty list.
LoadedRecords<DirectoryEntry> LoadPhoneDirectory(const DataPaths& paths);
Result<void> SavePhoneDirectory(const DataPaths& paths, const std::vector<DirectoryEntry>& directory);

// Reads a group file (created empty when missing); what names the kind of
// file in the message about damage ("group file").
LoadedRecords<std::string> LoadNameFile(const std::filesystem::path& path, const char* what,
                                        const RecordFileLimits& limits = {});
// Rewrites a group file whole; on failure the old file stays.
Result<void> SaveNameFile(const std::filesystem::path& path, const std::vector<std::string>& names,
                          const RecordFileLimits& limits = {});

// Index of the first entry named exactly name (case and every character
// count), or -1.
int32_t FindDirectoryName(const std::vector<DirectoryEntry>& directory, std::string_view name);

// Index of the first centre named exactly name, or -1. An empty name never
// matches, not even a centre with an empty name.
int32_t FindServiceCentre(const std::vector<ProviderRecord>& providers, std::string_view name);

}  // namespace sendora::sending
