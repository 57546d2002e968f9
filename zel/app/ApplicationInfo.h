// The program's version information, filled once from the constants the
// build gives and read-only afterwards.
#pragma once

#include <QString>

namespace zel {

struct VersionInfo {
    QString CompanyName;
    QString ProductName;
    QString FileVersion;
    QString ProductVersion;
    QString LegalCopyright;
    QString Comments;
};

const VersionInfo& ApplicationInfo();

}  // namespace zel
