/*
 * Serves the byte ranges a font load asks for. A memory source returns views into an image the
 * caller keeps. A file source must first be opened with Open; each Read then fills a buffer of its
 * own with positioned reads and hands that buffer back as the owner of the view.
 */
#include "FontSource.h"

#include "common/WholeFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

using common::ByteView;
using common::FileBuffer;

namespace zel {

Result<SourceBytes> MemoryFontSource::Read(uint64_t offset, size_t length) {
    // The test is written as length > size - offset so that offset + length cannot overflow. An
    // offset equal to the size with length 0 passes and gives an empty view.
    if (offset > image_.size() || length > image_.size() - offset) return Fail("read past the end of the font");
    return SourceBytes{image_.Sub(size_t(offset), length), nullptr};
}

Result<std::unique_ptr<FileFontSource>> FileFontSource::Open(const std::string& path) {
    // Without O_NONBLOCK opening a pipe would wait for a writer; it is
    // refused below like everything that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(common::ErrnoText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved first because close may change it.
        const int err = errno;
        ::close(fd);
        return Fail(common::ErrnoText(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(S_ISDIR(st.st_mode) ? common::ErrnoText(EISDIR) : std::string("not a regular file"));
    }
    return std::unique_ptr<FileFontSource>(new FileFontSource(fd, uint64_t(st.st_size)));
}

FileFontSource::~FileFontSource() {
    if (fd_ >= 0) ::close(fd_);
}

Result<SourceBytes> FileFontSource::Read(uint64_t offset, size_t length) {
    if (offset > size_ || length > size_ - offset) return Fail("read past the end of the file");
    std::shared_ptr<FileBuffer> buffer;
    try {
        buffer = std::make_shared<FileBuffer>();
        buffer->Resize(length);
    } catch (const std::bad_alloc&) {
        return Fail(common::ErrnoText(ENOMEM));
    }
    size_t done = 0;
    while (done < length) {
        // pread can return fewer bytes than asked, so the loop resumes at offset + done. It leaves
        // the descriptor's file position alone, so reads need no shared seek state.
        const ssize_t n = ::pread(fd_, buffer->data() + done, length - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(common::ErrnoText(errno));
        }
        // The file became shorter while it was read.
        if (n == 0) return Fail("the file ended before its tables");
        done += size_t(n);
    }
    const ByteView view(buffer->data(), length);
    return SourceBytes{view, std::move(buffer)};
}

}  // namespace zel
