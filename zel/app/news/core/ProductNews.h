// The product-news file the maker's server sends ("zelnewversion.dat"), and
// the checks on what the server chooses: the name a download is saved
// under, the addresses a transfer may use, and the proxy port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel {

// ---- The news file --------------------------------------------------------
// A 632-byte little-endian header, then blocks; only the first block, right
// after the header, is looked at. Its 24-byte block header holds the kind
// (byte 4), the data length (bytes 8..11) and the data offset counted from
// the start of the block header (bytes 12..15).
inline constexpr std::size_t kNewsHeaderSize = 632;
inline constexpr std::size_t kNewsBlockHeaderSize = 24;
inline constexpr uint8_t kNewsRichTextBlock = 2;
inline constexpr const char* kNewsFileName = "zelnewversion.dat";
// The largest news answer that is taken.
inline constexpr int64_t kMaxNewsBytes = 4 * 1024 * 1024;

struct NewsHeader {
    int32_t fileSize = 0;  // the file must be at least this long; <= 0: no announcement
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    std::string versionSuffix;     // UTF-8
    double expiryDate = 0;         // days since 1899-12-30, local time
    std::string webAddress;        // UTF-8
    std::string downloadFileName;  // UTF-8, as the server wrote it
    std::string downloadAddress;   // UTF-8
};

struct NewsFile {
    // Nothing when the file is shorter than the header.
    std::optional<NewsHeader> header;
    // The file is past its expiry date and is to be deleted.
    bool expired = false;
    // The first block's data, when it is rich text and lies inside the file.
    std::optional<std::string> text;
};

// Reads a stored or received news file. now is the current local time in
// days since 1899-12-30. Never throws; what cannot be read is left out.
NewsFile ReadNewsFile(const uint8_t* data, std::size_t size, double now);

// Which buttons the header enables, and the Download button's hint.
struct NewsButtons {
    bool website = false;
    bool download = false;
    std::string downloadHint;
};
NewsButtons NewsButtonsFor(const std::optional<NewsHeader>& header);

// Days since 1899-12-30 for a local date and time.
double NewsDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                    int32_t millisecond);

// ---- What the server chooses ---------------------------------------------
// The name a download is saved under: the last component of the server's
// name (after the last '/' or '\'). Nothing when that is empty, "." or "..",
// the news file's own name, or holds control characters.
std::optional<std::string> DownloadSaveName(std::string_view serverName);

// An address a transfer may fetch: http or https (any case), with a host,
// without blanks or control characters.
bool IsTransferAddress(std::string_view address);

// The number of redirects a transfer follows.
inline constexpr int kMaxRedirects = 5;
// Whether the n-th redirect (1 for the first) to target may be followed.
bool MayFollowRedirect(int n, std::string_view target);

// ---- Proxy -----------------------------------------------------------------
inline constexpr int32_t kMinProxyPort = 1, kMaxProxyPort = 65535;
inline bool IsValidProxyPort(int64_t port) { return port >= kMinProxyPort && port <= kMaxProxyPort; }
// The user chose a proxy: the use flag in upper case is "YES".
bool ProxyChosen(std::string_view use);

// ---- Text -------------------------------------------------------------------
// The character a Windows-1252 byte stands for.
char32_t Cp1252ToUnicode(uint8_t byte);
// Windows-1252 bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);
// Appends code point c as UTF-8 (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace zel
