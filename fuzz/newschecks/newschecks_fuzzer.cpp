// The checks on what the news server chooses: the name a download is saved
// under and the addresses a transfer may fetch.
//
// Input: byte 0 chooses the check (value % 2), the rest is what it checks.
//   0: a download name. A name taken is a plain name in the download
//      folder: no separator, not "." or "..", not the news file, no
//      control characters, and the end of what the server sent.
//   1: an address. One taken starts with http:// or https://, holds no
//      blank or control character, and so may every redirect up to the
//      fifth; no sixth redirect is followed.
#include "zel/app/news/core/ProductNews.h"

#include <cstdlib>
#include <string>

using namespace zel;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Name(const std::string& server) {
    const auto name = DownloadSaveName(server);
    if (!name) return;
    Check(!name->empty() && *name != "." && *name != ".." && *name != kNewsFileName);
    Check(name->find_first_of("/\\") == std::string::npos);
    for (const char c : *name) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    Check(server.size() >= name->size() && server.compare(server.size() - name->size(), name->size(), *name) == 0);
    Check(DownloadSaveName(*name) == name);
}

void Address(const std::string& address) {
    const bool ok = IsTransferAddress(address);
    for (int n = 1; n <= kMaxRedirects; ++n) Check(MayFollowRedirect(n, address) == ok);
    Check(!MayFollowRedirect(kMaxRedirects + 1, address));
    if (!ok) return;
    std::string lower;
    for (const char c : address.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    Check(lower.starts_with("http://") || lower.starts_with("https://"));
    for (const char c : address) Check(static_cast<unsigned char>(c) > 0x20 && c != 0x7f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0)
        Name(rest);
    else
        Address(rest);
    return 0;
}
