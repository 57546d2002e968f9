// The program's version information, filled once from the constants the
// build gives and read-only afterwards.
#pragma once

#include <QString>

namespace zel {

struct VersionInfo {
    QString companyName;
    QString productName;
    QString fileVersion;
    QString productVersion;
    QString legalCopyright;
    QString comments;
};

const VersionInfo& ApplicationInfo();

}  // namespace zel
