// Whole files written in one piece: the one writer both programs save
// through. Plain C++ and POSIX.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

#include "FileFailure.h"

namespace common {

// Replaces path with bytes as a whole. The bytes go to a new temporary file
// in the same folder, which is flushed to the disk and then renamed over
// path, so a reader (or a crash) sees either the old file or the new one.
// The new file keeps the permission bits of the regular file it replaces;
// in place of nothing it gets newFileMode less the umask.
// When path is a symbolic link (or a chain of them) the save goes to the
// file the links lead to, the same way, beside that file, and the links
// stay as they are; a link that leads nowhere gets the file it names. A
// link owned by another user is not followed: the save is refused (a guard
// against links planted in folders that others can write to).
// On failure the temporary file is removed, path (and what it leads to) is
// left exactly as it was and the error reads "Cannot save <path>: <reason>"
// ("Cannot save <path> (a link to <file>): <reason>" after a link).
FileResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                               mode_t newFileMode = 0666);

// The same for a file written piece by piece: the pieces go to a new
// temporary file beside path, which Commit flushes to the disk and renames
// over path. Until then path is untouched; a writer destroyed without a
// successful Commit removes its temporary file. After the first failure
// the writer writes nothing more, and Commit reports that failure.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path path, mode_t newFileMode = 0666);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends bytes; false once anything has failed.
    bool Write(std::span<const uint8_t> bytes);
    // Writes bytes at offset, over bytes written before; false once
    // anything has failed.
    bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
    // Puts the file in place of path (see WriteFileAtomically).
    FileResult Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path target_;  // the file written: path_, or where its links lead
    std::filesystem::path temp_;
    int fd_ = -1;
    int error_ = 0;  // errno of the first write step that failed
    // Why path_ is not written, known before anything was: a link that
    // cannot be followed, or something there that a save does not replace.
    std::optional<FileFailure> stopped_;
    bool committed_ = false;
};

// Creates path with bytes, never replacing a file that is already there
// (the failure's systemError is then EEXIST). Like WriteFileAtomically, the bytes go to a
// temporary file first, so path appears whole or not at all; on failure
// nothing is left behind.
FileResult WriteNewFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode);

}  // namespace common
