// Keeps service-centre passwords unreadable in smsc.dat.
//
// A password is sealed with authenticated encryption (libsodium secretbox)
// under a per-user key. The key lives in a file that only its owner can
// read; it is made on first use. A stored value without the seal's mark is
// a password saved in plain text by an older version; a sealed value that
// does not open (the key was lost or replaced) gives no password at all.
#pragma once

#include "common/result/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::sending {

class PasswordProtector {
public:
    static constexpr size_t kKeyBytes = 32;

    // Key kept in keyFile (made with mode 0600 when missing).
    explicit PasswordProtector(std::filesystem::path keyFile);
    // Key given directly (tests, fuzzing).
    static PasswordProtector WithKey(const std::array<uint8_t, kKeyBytes>& key);

    ~PasswordProtector();
    PasswordProtector(PasswordProtector&&) noexcept;
    PasswordProtector& operator=(PasswordProtector&&) = delete;
    PasswordProtector(const PasswordProtector&) = delete;
    PasswordProtector& operator=(const PasswordProtector&) = delete;

    // Seals a password (UTF-8); fails when no key can be had.
    Result<std::vector<uint8_t>> Protect(std::string_view password);

    // Opens a stored value; a value without the seal's mark is a plain-text
    // password in Windows-1252. nullopt: the value is sealed but does not
    // open with this user's key (or no key can be had).
    std::optional<std::string> Unprotect(std::span<const uint8_t> stored);

    // $XDG_CONFIG_HOME/Sendora/password.key (default ~/.config/Sendora/password.key).
    static std::filesystem::path DefaultKeyFile();

private:
    PasswordProtector() = default;
    Result<void> EnsureKey();

    std::filesystem::path keyFile_;
    std::array<uint8_t, kKeyBytes> key_{};
    bool haveKey_ = false;
};

}  // namespace sendora::sending
