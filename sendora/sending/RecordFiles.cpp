/*
 * Reads and writes the service-centre, telephone-directory and group files. The per-record Write
 * and Read functions fix the field order. ParseRecords decodes records until the bytes end, a
 * field fails or the record limit is reached. Load and Save wrap parsing and encoding with the
 * size limit, kept copies and atomic rewrites. A load keeps the complete records before any damage
 * and reports the rest in a message. A save encodes every record before the file is touched, and
 * before it replaces a file too long to have been read, it hard-links that file to an .unread
 * name.
 */
#include "RecordFiles.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using common::ByteDataError;
using common::FileResult;
using common::WriteFileAtomically;

namespace sendora::sending {

namespace fs = std::filesystem;

DataPaths DataPaths::Default() {
    fs::path base;
    // XDG_DATA_HOME is used only when it starts with '/'. Otherwise the base is HOME/.local/share,
    // and with no HOME it is a relative .local/share under the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = fs::path(h) / ".local" / "share";
    } else {
        base = fs::path(".local") / "share";
    }
    return {base / "Sendora"};
}

void WriteProvider(RecordWriter& w, const ProviderRecord& r, PasswordProtector& protector) {
    w.Text(r.name, "The service centre name");
    // A password that did not open on load is written back byte for byte. Otherwise the plain
    // password is sealed now, and a sealing failure aborts the whole save through
    // RecordEncodeError.
    if (!r.unopenedPassword.empty()) {
        w.RawText(r.unopenedPassword, "The password of " + r.name);
    } else {
        const Result<std::vector<uint8_t>> sealed = protector.Protect(r.password);
        if (!sealed) throw RecordEncodeError("The password of " + r.name + " cannot be protected: " + sealed.error());
        w.RawText(*sealed, "The password of " + r.name);
    }
    w.Text(r.lineDevice, "The line device of " + r.name);
    w.Text(r.countryCode, "The country code of " + r.name);
    w.Text(r.areaCode, "The area code of " + r.name);
    w.Text(r.number, "The number of " + r.name);
    w.Text(r.maxChars, "The maximum characters of " + r.name);
    w.Number(r.autoSplit);
    w.Number(r.multiMessage);
    // This array must stay empty: ReadProvider refuses any other form here.
    w.EmptyArray();  // reserved
    w.ByteArray(r.devConfig);
    w.Text(r.maxMessages, "The maximum messages of " + r.name);
}

// Fields are read in exactly the order WriteProvider writes them. A short or impossible field
// throws out to ParseRecords, which drops the whole record.
ProviderRecord ReadProvider(RecordReader& r, PasswordProtector& protector) {
    ProviderRecord p;
    p.name = r.Text();
    const std::vector<uint8_t> stored = r.RawText();
    p.lineDevice = r.Text();
    p.countryCode = r.Text();
    p.areaCode = r.Text();
    p.number = r.Text();
    p.maxChars = r.Text();
    p.autoSplit = r.Number();
    p.multiMessage = r.Number();
    r.EmptyArray();
    p.devConfig = r.ByteArray();
    p.maxMessages = r.Text();
    // Opened last, so a record that turns out incomplete costs no work.
    if (std::optional<std::string> password = protector.Unprotect(stored)) {
        p.password = std::move(*password);
    } else {
        // The password stays empty and the sealed bytes are kept; LoadProviders names such centres
        // in its message.
        p.unopenedPassword = stored;
    }
    return p;
}

void WriteDirectoryEntry(RecordWriter& w, const DirectoryEntry& e) {
    w.Text(e.name, "The directory name");
    w.Text(e.countryCode, "The country code of " + e.name);
    w.Text(e.areaCode, "The area code of " + e.name);
    w.Text(e.number, "The number of " + e.name);
    w.Text(e.service, "The service centre of " + e.name);
}

DirectoryEntry ReadDirectoryEntry(RecordReader& r) {
    DirectoryEntry e;
    e.name = r.Text();
    // Every entry the directory window writes has a name: a nameless one is
    // damage (zeros read as five empty texts).
    if (e.name.empty()) throw ByteDataError("a directory entry without a name");
    e.countryCode = r.Text();
    e.areaCode = r.Text();
    e.number = r.Text();
    e.service = r.Text();
    return e;
}

void WriteNameRecord(RecordWriter& w, const std::string& name) { w.Text(name, "The name " + name); }

std::string ReadNameRecord(RecordReader& r) { return r.Text(); }

template <typename Record>
ParsedRecords<Record> ParseRecords(std::span<const uint8_t> bytes, const std::function<Record(RecordReader&)>& readOne,
                                   size_t maxRecords) {
    ParsedRecords<Record> out;
    RecordReader reader(bytes);
    while (!reader.AtEnd()) {
        // The limit is checked only while bytes remain. A file of exactly maxRecords records loads
        // whole, and one more record sets tooMany.
        if (out.records.size() >= maxRecords) {
            out.tooMany = true;
            out.problem = "it holds more than the " + std::to_string(maxRecords) + " records such a file can have";
            break;
        }
        try {
            Record rec = readOne(reader);
            out.records.push_back(std::move(rec));
            // goodBytes moves only after a complete record. After two 20-byte records and a broken
            // third, it stays at 40.
            out.goodBytes = reader.Position();
        } catch (const ByteDataError& e) {
            out.problem = e.what();
            break;
        }
    }
    return out;
}

// The template is defined only in this file, so each record type used elsewhere needs an explicit
// instantiation here.
template ParsedRecords<ProviderRecord> ParseRecords(std::span<const uint8_t>,
                                                    const std::function<ProviderRecord(RecordReader&)>&, size_t);
template ParsedRecords<DirectoryEntry> ParseRecords(std::span<const uint8_t>,
                                                    const std::function<DirectoryEntry(RecordReader&)>&, size_t);
template ParsedRecords<std::string> ParseRecords(std::span<const uint8_t>,
                                                 const std::function<std::string(RecordReader&)>&, size_t);

ParsedRecords<ProviderRecord> ParseProviders(std::span<const uint8_t> bytes, PasswordProtector& protector,
                                             size_t maxRecords) {
    return ParseRecords<ProviderRecord>(
        bytes, [&](RecordReader& r) { return ReadProvider(r, protector); }, maxRecords);
}

ParsedRecords<DirectoryEntry> ParseDirectory(std::span<const uint8_t> bytes, size_t maxRecords) {
    return ParseRecords<DirectoryEntry>(bytes, ReadDirectoryEntry, maxRecords);
}

ParsedRecords<std::string> ParseNameRecords(std::span<const uint8_t> bytes, size_t maxRecords) {
    return ParseRecords<std::string>(bytes, ReadNameRecord, maxRecords);
}

namespace {

// lstat looks at the names themselves, not at what a symbolic link points to. Both must exist and
// share device and inode.
bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string UnreadName(const fs::path& path, int i) {
    // For smsc.dat, i = 1 gives smsc.dat.unread and i = 2 gives smsc.dat.unread-2.
    return path.string() + ".unread" + (i > 1 ? "-" + std::to_string(i) : std::string());
}

constexpr int kMostUnreadCopies = 1000;

// Gives path a second name beside it (see UnreadCopyName), or says why not.
Result<fs::path> KeepUnreadFile(const fs::path& path) {
    // A name that is already a link to this file is reused, so repeated saves do not pile up
    // copies. A name taken by another file moves on to the next number. Any other link error stops
    // the search with its errno text.
    for (int i = 1; i < kMostUnreadCopies; ++i) {
        const std::string name = UnreadName(path, i);
        if (SameFile(path, name)) return fs::path(name);
        if (::link(path.c_str(), name.c_str()) == 0) return fs::path(name);
        if (errno != EEXIST) return Fail("no copy of it could be kept (" + common::ErrnoText(errno) + ")");
    }
    return Fail("no copy of it could be kept (too many earlier copies)");
}

bool TooLongToRead(const fs::path& path, uintmax_t maxBytes) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    // A size that cannot be read, such as for a missing file, counts as not too long.
    return !ec && size > maxBytes;
}

template <typename Record>
LoadedRecords<Record> Load(const fs::path& path, const char* what, const RecordFileLimits& limits,
                           const std::function<ParsedRecords<Record>(std::span<const uint8_t>, size_t)>& parse) {
    LoadedRecords<Record> out;
    std::error_code ec;
    // A file over the limit is neither read nor created. The message names the .unread name it
    // will get at the next save.
    if (const uintmax_t size = fs::file_size(path, ec); !ec && size > limits.maxBytes) {
        out.problem = std::string("The ") + what + " " + path.string() + " is " + std::to_string(size) +
                      " bytes long, more than the " + std::to_string(limits.maxBytes) +
                      " bytes such a file can have; it was not read. It is not lost: before it is next saved, it "
                      "is kept as " +
                      UnreadCopyName(path).string() + ".";
        return out;
    }
    std::vector<uint8_t> bytes;
    if (const Result<void> read = ReadOrCreateFile(path, bytes); !read.ok()) {
        out.problem = read.error();
        return out;
    }
    // Records decoded before any problem are kept even when the file is damaged or has too many
    // records.
    ParsedRecords<Record> parsed = parse(bytes, limits.maxRecords);
    out.records = std::move(parsed.records);
    if (parsed.problem) {
        out.problem = std::string("The ") + what + " " + path.string() +
                      (parsed.tooMany ? " was not read whole: " : " is damaged: ") + *parsed.problem + ". The " +
                      std::to_string(out.records.size()) + " complete record(s) before it were loaded";
        // On success the kept copy's path is stored in damagedCopy and named in the message.
        // Otherwise the copy's error is appended.
        if (const Result<fs::path> copy = KeepDamagedCopy(path, bytes)) {
            out.damagedCopy = *copy;
            *out.problem += "; the " + std::string(parsed.tooMany ? "whole" : "damaged") + " file was kept as " +
                            copy->string() + ".";
        } else {
            *out.problem += ". " + copy.error() + ".";
        }
    }
    return out;
}

template <typename Record>
Result<void> Save(const fs::path& path, const std::vector<Record>& records, const RecordFileLimits& limits,
                  const std::function<void(RecordWriter&, const Record&)>& writeOne) {
    RecordWriter w;
    try {
        // Every record is encoded before the file is touched, so a text that is too long or a
        // password that cannot be sealed leaves the old file as it was.
        for (const Record& r : records) writeOne(w, r);
    } catch (const RecordEncodeError& e) {
        return Fail(std::string("Cannot save ") + path.string() + ": " + e.what());
    }
    // A file too long to be read holds what nobody has seen: it is kept
    // before anything takes its place.
    if (TooLongToRead(path, limits.maxBytes)) {
        // If the oversized file cannot get a second name, the save stops rather than write over
        // it.
        if (const Result<fs::path> kept = KeepUnreadFile(path); !kept.ok())
            return Fail("Cannot save " + path.string() + ": it was too long to be read, and " + kept.error() +
                        "; it is left as it is");
    }
    // Private to the user when new, as the files read here are made.
    const FileResult written = WriteFileAtomically(path, w.Bytes(), 0600);
    if (!written.ok()) return Fail(written.error());
    return {};
}

}  // namespace

fs::path UnreadCopyName(const fs::path& path) {
    // Uses the same search as KeepUnreadFile but creates nothing. It returns the first name that
    // already is this file or does not exist yet. After 999 taken names it returns the
    // .unread-1000 name.
    for (int i = 1; i < kMostUnreadCopies; ++i) {
        const std::string name = UnreadName(path, i);
        std::error_code ec;
        if (SameFile(path, name) || !fs::exists(fs::symlink_status(name, ec))) return name;
    }
    return UnreadName(path, kMostUnreadCopies);
}

LoadedRecords<ProviderRecord> LoadProviders(const DataPaths& paths, PasswordProtector& protector) {
    auto out = Load<ProviderRecord>(
        paths.Providers(), "service centre file", paths.limits,
        [&](std::span<const uint8_t> b, size_t most) { return ParseProviders(b, protector, most); });
    // The list is never empty: an empty or wholly damaged file gives one blank centre.
    if (out.records.empty()) out.records.emplace_back();
    // Each centre with an unopened password adds its own sentence, joined to any earlier problem
    // by a space.
    for (const ProviderRecord& p : out.records) {
        if (p.unopenedPassword.empty()) continue;
        if (out.problem)
            *out.problem += " ";
        else
            out.problem.emplace();
        *out.problem += "The stored password of the service centre \"" + p.name +
                        "\" cannot be read (the password key is missing or was replaced): enter its password again.";
    }
    return out;
}

Result<void> SaveProviders(const DataPaths& paths, const std::vector<ProviderRecord>& providers,
                           PasswordProtector& protector) {
    return Save<ProviderRecord>(paths.Providers(), providers, paths.limits,
                                [&](RecordWriter& w, const ProviderRecord& r) { WriteProvider(w, r, protector); });
}

LoadedRecords<DirectoryEntry> LoadPhoneDirectory(const DataPaths& paths) {
    return Load<DirectoryEntry>(paths.Directory(), "telephone directory", paths.limits,
                                [](std::span<const uint8_t> b, size_t most) { return ParseDirectory(b, most); });
}

Result<void> SavePhoneDirectory(const DataPaths& paths, const std::vector<DirectoryEntry>& directory) {
    return Save<DirectoryEntry>(paths.Directory(), directory, paths.limits, WriteDirectoryEntry);
}

LoadedRecords<std::string> LoadNameFile(const fs::path& path, const char* what, const RecordFileLimits& limits) {
    return Load<std::string>(path, what, limits,
                             [](std::span<const uint8_t> b, size_t most) { return ParseNameRecords(b, most); });
}

Result<void> SaveNameFile(const fs::path& path, const std::vector<std::string>& names, const RecordFileLimits& limits) {
    return Save<std::string>(path, names, limits, WriteNameRecord);
}

int32_t FindDirectoryName(const std::vector<DirectoryEntry>& directory, std::string_view name) {
    // The comparison is byte for byte on UTF-8 text, and with duplicate names the first one wins.
    for (size_t i = 0; i < directory.size(); ++i)
        if (directory[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t FindServiceCentre(const std::vector<ProviderRecord>& providers, std::string_view name) {
    // An empty name returns -1 before the loop, so a centre with an empty name is never matched.
    if (name.empty()) return -1;
    for (size_t i = 0; i < providers.size(); ++i)
        if (providers[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace sendora::sending
