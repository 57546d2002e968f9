// Opens a web or e-mail address (http, https, mailto) through the desktop:
// the browser or the mail program. Nothing else is opened; starting
// programs is not offered.
#pragma once

#include "common/result/Result.h"

#include <QString>

#include <functional>

class QUrl;

namespace zel {

// Opens address; one without a scheme is a web address. Fails, saying why,
// for anything but a web or e-mail address, or when no program opened it.
Result<void> OpenAddress(const QString& address);

// How an address reaches the desktop (tests replace it).
std::function<bool(const QUrl&)>& UrlOpener();

}  // namespace zel
