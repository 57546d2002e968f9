// The service centres (smsc.dat), the telephone directory (phones.dat) and
// the group files (Data/group.dat and one member file per group).
#pragma once

#include "FileIO.h"
#include "PasswordProtector.h"
#include "RecordCodec.h"
#include "Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Where Sendora keeps its files: smsc.dat, phones.dat, Data/ and SMS/.
struct DataPaths {
    std::filesystem::path root;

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
// problem says where the damage starts.
template <typename Record>
struct ParsedRecords {
    std::vector<Record> records;
    size_t goodBytes = 0;
    std::string problem;
};

// No record file of the program comes near this size; a larger one is
// refused before it is read.
inline constexpr uintmax_t kMaxRecordFileBytes = 4u << 20;

// The outcome of loading a record file: its records, and for a damaged or
// unreadable file a message for the user (and the copy kept of the damage).
template <typename Record>
struct LoadedRecords {
    std::vector<Record> records;
    std::string problem;
    std::filesystem::path damagedCopy;
};

// Encoding of single records (the golden images of the tests use these).
void WriteProvider(RecordWriter& w, const ProviderRecord& r, PasswordProtector& protector);
ProviderRecord ReadProvider(RecordReader& r, PasswordProtector& protector);
void WriteDirectoryEntry(RecordWriter& w, const DirectoryEntry& e);
DirectoryEntry ReadDirectoryEntry(RecordReader& r);

// Decodes every record in bytes with readOne.
template <typename Record>
ParsedRecords<Record> ParseRecords(std::span<const uint8_t> bytes, const std::function<Record(RecordReader&)>& readOne);

// The group files hold one text per record: a group name, or a member's
// directory name.
void WriteNameRecord(RecordWriter& w, const std::string& name);
std::string ReadNameRecord(RecordReader& r);

ParsedRecords<ProviderRecord> ParseProviders(std::span<const uint8_t> bytes, PasswordProtector& protector);
ParsedRecords<DirectoryEntry> ParseDirectory(std::span<const uint8_t> bytes);
ParsedRecords<std::string> ParseNameRecords(std::span<const uint8_t> bytes);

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
LoadedRecords<std::string> LoadNameFile(const std::filesystem::path& path, const char* what);
// Rewrites a group file whole; on failure the old file stays.
Result<void> SaveNameFile(const std::filesystem::path& path, const std::vector<std::string>& names);

// Index of the first entry named exactly name (case and every character
// count), or -1.
int32_t FindDirectoryName(const std::vector<DirectoryEntry>& directory, std::string_view name);

// Index of the first centre named exactly name, or -1. An empty name never
// matches, not even a centre with an empty name.
int32_t FindServiceCentre(const std::vector<ProviderRecord>& providers, std::string_view name);

}  // namespace sendora::sending
