/*
 * Seals and opens service-centre passwords with libsodium secretbox under a 32-byte per-user key.
 * EnsureKey loads the key lazily on the first Protect or Unprotect, reading it from keyFile_ or
 * creating it there when absent, then keeps it in key_ with haveKey_ set; WithKey skips the file.
 * A sealed value is the four-byte mark, a random nonce, then the secretbox MAC and ciphertext. A
 * value that is too short or lacks the mark is read as a Windows-1252 plain-text password. The key
 * bytes are zeroed on destruction, on move and when reading them fails.
 */
#include "PasswordProtector.h"

#include "Cp1252.h"
#include "FileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

using common::ErrnoText;
using common::FileResult;
using common::WriteNewFile;

namespace sendora::sending {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kMagic[4] = {'S', 'P', 'W', '1'};
// kHeader covers the mark and the nonce; the MAC and ciphertext follow it.
constexpr size_t kHeader = sizeof kMagic + crypto_secretbox_NONCEBYTES;

bool InitSodium() {
    // The function-local static runs sodium_init once per process and caches the result, so a
    // failure is never retried.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool ReadKey(int fd, uint8_t* key) {
    size_t got = 0;
    while (got < PasswordProtector::kKeyBytes) {
        // Short reads are continued and EINTR is retried; end of file or an error before kKeyBytes
        // arrive fails.
        const ssize_t n = ::read(fd, key + got, PasswordProtector::kKeyBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    uint8_t extra;
    // The read must hit end of file, so a file longer than the key counts as damaged.
    return ::read(fd, &extra, 1) == 0;
}

}  // namespace

PasswordProtector::PasswordProtector(fs::path keyFile) : keyFile_(std::move(keyFile)) {}

PasswordProtector PasswordProtector::WithKey(const std::array<uint8_t, kKeyBytes>& key) {
    PasswordProtector p;
    p.key_ = key;
    p.haveKey_ = true;
    return p;
}

PasswordProtector::PasswordProtector(PasswordProtector&& other) noexcept
    : keyFile_(std::move(other.keyFile_)), key_(other.key_), haveKey_(other.haveKey_) {
    // The moved-from object keeps no copy of the key, and its destructor then zeroes an array that
    // is already zero.
    sodium_memzero(other.key_.data(), other.key_.size());
    other.haveKey_ = false;
}

PasswordProtector::~PasswordProtector() { sodium_memzero(key_.data(), key_.size()); }

fs::path PasswordProtector::DefaultKeyFile() {
    fs::path base;
    // XDG_CONFIG_HOME is used only when it is an absolute path; otherwise $HOME/.config is used,
    // else a relative .config under the current directory.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = fs::path(h) / ".config";
    } else {
        base = ".config";
    }
    return base / "Sendora" / "password.key";
}

Result<void> PasswordProtector::EnsureKey() {
    if (!InitSodium()) return Fail("The encryption library could not be started");
    // The library check comes first, so it applies even to a key given through WithKey.
    if (haveKey_) return {};
    const auto fail = [&](const std::string& what, int err) {
        return Fail(what + " " + keyFile_.string() + ": " + ErrnoText(err));
    };
    // O_NOFOLLOW makes the open fail when the key path is a symbolic link.
    int fd = ::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
        // Made under a temporary name and linked into place, so a second
        // copy of the program never sees half a key and both end up with one.
        std::error_code ec;
        const fs::path dir = keyFile_.parent_path();
        if (!dir.empty()) {
            // An error here is not reported at this point; it shows up when WriteNewFile fails.
            fs::create_directories(dir, ec);
            ::chmod(dir.c_str(), 0700);
        }
        std::array<uint8_t, kKeyBytes> fresh;
        crypto_secretbox_keygen(fresh.data());
        const FileResult written = WriteNewFile(keyFile_, fresh, 0600);
        sodium_memzero(fresh.data(), fresh.size());
        // EEXIST: another copy made the key first; both use that one.
        if (!written.ok() && written.failure().systemError != EEXIST)
            return fail("Cannot create the password key", written.failure().systemError);
        // The key is opened again in both cases, so the bytes read are the ones now in place,
        // whichever copy of the program wrote them.
        fd = ::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) return fail("Cannot read the password key", errno);
    struct stat st {};
    // Anything other than a regular file owned by the effective user is refused before a byte is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return Fail("The password key " + keyFile_.string() + " is not a file of this user");
    }
    // Any group or other permission bits are removed before the key is read.
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    const bool ok = ReadKey(fd, key_.data());
    ::close(fd);
    if (!ok) {
        sodium_memzero(key_.data(), key_.size());
        return Fail("The password key " + keyFile_.string() + " is damaged");
    }
    haveKey_ = true;
    return {};
}

Result<std::vector<uint8_t>> PasswordProtector::Protect(std::string_view password) {
    if (const Result<void> key = EnsureKey(); !key) return Fail(key.error());
    // Size is 4 + 24 (nonce) + 16 (MAC) + password length; an 8-byte password gives 52 bytes.
    std::vector<uint8_t> out(kHeader + crypto_secretbox_MACBYTES + password.size());
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    uint8_t* nonce = out.data() + sizeof kMagic;
    // A fresh random nonce for every seal means the same password seals to different bytes each
    // time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out.data() + kHeader, reinterpret_cast<const uint8_t*>(password.data()), password.size(),
                          nonce, key_.data());
    return out;
}

std::optional<std::string> PasswordProtector::Unprotect(std::span<const uint8_t> stored) {
    if (stored.size() < kHeader + crypto_secretbox_MACBYTES || std::memcmp(stored.data(), kMagic, sizeof kMagic) != 0)
        return Cp1252ToUtf8({reinterpret_cast<const char*>(stored.data()), stored.size()});
    // No key is reported as nullopt, the same as a value that does not open.
    if (!EnsureKey()) return std::nullopt;
    std::string out(stored.size() - kHeader - crypto_secretbox_MACBYTES, '\0');
    // The MAC is checked over the whole ciphertext; a nonzero result means a different key or
    // altered bytes, and no password is given.
    if (crypto_secretbox_open_easy(reinterpret_cast<uint8_t*>(out.data()), stored.data() + kHeader,
                                   stored.size() - kHeader, stored.data() + sizeof kMagic, key_.data()) != 0)
        return std::nullopt;
    return out;
}

}  // namespace sendora::sending
