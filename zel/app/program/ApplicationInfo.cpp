/*
 * Fills the version information once from the ZEL_* macros the build may define. Any macro left
 * undefined becomes an empty string, so its label shows nothing.
 */
#include "ApplicationInfo.h"

#ifndef ZEL_COMPANY_NAME
#define ZEL_COMPANY_NAME ""
#endif
#ifndef ZEL_PRODUCT_NAME
#define ZEL_PRODUCT_NAME ""
#endif
#ifndef ZEL_FILE_VERSION
#define ZEL_FILE_VERSION ""
#endif
#ifndef ZEL_PRODUCT_VERSION
#define ZEL_PRODUCT_VERSION ""
#endif
#ifndef ZEL_LEGAL_COPYRIGHT
#define ZEL_LEGAL_COPYRIGHT ""
#endif
#ifndef ZEL_COMMENTS
#define ZEL_COMMENTS ""
#endif

namespace zel {

// A function-local static, built on the first call. The reference stays valid for the whole run.
const VersionInfo& ApplicationInfo() {
    static const VersionInfo info{
        QStringLiteral(ZEL_COMPANY_NAME),    QStringLiteral(ZEL_PRODUCT_NAME),    QStringLiteral(ZEL_FILE_VERSION),
        QStringLiteral(ZEL_PRODUCT_VERSION), QStringLiteral(ZEL_LEGAL_COPYRIGHT), QStringLiteral(ZEL_COMMENTS),
    };
    return info;
}

}  // namespace zel
