// "New Version": the product news from the maker's web server. Get Info
// fetches the news file into the user's data directory and shows its text;
// Website opens the announced page, Download saves the announced file
// beside the news file, and Settings edits the HTTP proxy.
#pragma once

#include "HttpTransfer.h"
#include "zel/app/news/core/ProductNews.h"

#include <QDialog>

#include <functional>
#include <optional>

class QTextEdit;
class QToolButton;

namespace zel {

class ProxySettingsDialog;
struct ProxyOptions;
class UserPrompts;

class NewVersionWindow : public QDialog {
public:
    // proxy: the program's proxy settings, which Settings changes.
    NewVersionWindow(ProxyOptions& proxy, UserPrompts& prompts, QWidget* parent = nullptr);

    // The news file: "zelnewversion.dat" in DataDirectory().
    QString NewsFileName() const { return newsFileName_; }
    // The Settings button's dialog, which the window keeps.
    ProxySettingsDialog* ProxyDialog() const { return proxyDialog_; }
    const std::optional<NewsHeader>& Header() const { return header_; }

    void LoadVersionInfoFile(const QString& path);
    // Reads the stored news file, once: done when the window is first shown.
    void ReadStoredNews();
    void UpdateVersionButtons();
    void OnGetInfo();
    void OnGotoSite();
    void OnDownload();
    void OnSettings();
    // Runs one transfer under the progress dialog; true when it succeeded.
    bool DownloadWithProgress(const QString& address, const QString& destination, qint64 maxBytes);

    // Where the first status panel of the main window is written.
    std::function<void(const QString&)> showStatus;

    // The address of the news (a constant of the build; tests point it at
    // their own server).
    static QString& NewsAddress();
    // The folder of the news file and of downloads: <user data>/Glyphora.
    static QString DataDirectory();
    // The current local time in days since 1899-12-30 (tests set their own).
    static std::function<double()>& Clock();
    // The largest download that is taken.
    static qint64& MaxDownloadBytes();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProxyOptions& proxy_;
    UserPrompts& prompts_;
    void Status(const QString& text);
    // The proxy the user chose, or no proxy; nothing (after telling the
    // user) when the stored settings cannot be used.
    std::optional<QNetworkProxy> CurrentProxy();

    HttpTransfer* transfer_ = nullptr;
    QString newsFileName_;
    std::optional<NewsHeader> header_;
    bool storedNewsRead_ = false;
    QToolButton* getInfoButton_ = nullptr;
    QToolButton* gotoSiteButton_ = nullptr;
    QToolButton* downloadButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QTextEdit* newsText_ = nullptr;
    ProxySettingsDialog* proxyDialog_ = nullptr;
};

}  // namespace zel
