#include "AddressOpener.h"

#include "zel/app/program/core/AddressSchemes.h"

#include <QDesktopServices>
#include <QUrl>

namespace zel {

std::function<bool(const QUrl&)>& UrlOpener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

Result<void> OpenAddress(const QString& address) {
    // A page is what a browser is given; an address without a scheme is a
    // web address to it.
    const QString full = QString::fromStdString(WithWebScheme(address.trimmed().toStdString()));
    if (!IsLaunchableAddress(full.toStdString()))
        return Fail(QStringLiteral("Only web and e-mail addresses can be opened: %1").arg(full).toStdString());
    const QUrl url(full, QUrl::StrictMode);
    if (!url.isValid()) return Fail(QStringLiteral("Not a valid address: %1").arg(full).toStdString());
    if (!UrlOpener()(url)) return Fail(QStringLiteral("No program could open %1").arg(full).toStdString());
    return {};
}

}  // namespace zel
