// Opening web and mail addresses, the settings routines, the about box and
// the splash window.
#include "zel/app/windows/tests/GuiTestSupport.h"

#include "zel/app/program/AboutDialog.h"
#include "zel/app/program/AddressOpener.h"
#include "zel/app/program/ApplicationIcon.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/program/SplashWindow.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QSysInfo>
#include <QSettings>
#include <QUrl>

#include <set>

namespace zel {

using ComponentsTest = GuiTest;

TEST_F(ComponentsTest, OpensOnlyWebAndMailAddresses) {
    QList<QUrl> opened;
    // UrlOpener() returns a replaceable opener that OpenAddress calls. The test records what the
    // opener is given and puts the saved one back at the end.
    auto saved = UrlOpener();
    UrlOpener() = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    EXPECT_TRUE(OpenAddress(QStringLiteral("https://www.example.org/news")).ok());
    EXPECT_TRUE(OpenAddress(QStringLiteral("mailto:someone@example.org")).ok());
    // A page named without a scheme is a web page.
    EXPECT_TRUE(OpenAddress(QStringLiteral("www.example.org")).ok());
    EXPECT_EQ(opened.value(2), QUrl(QStringLiteral("http://www.example.org")));
    // Refused addresses never reach the opener, so opened stays at three entries, and each error
    // quotes the refused address.
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"}) {
        const Result<void> r = OpenAddress(QString::fromLatin1(refused));
        EXPECT_FALSE(r.ok()) << refused;
        EXPECT_EQ(r.error(), std::string("Only web and e-mail addresses can be opened: ") + refused);
    }
    EXPECT_EQ(opened.size(), 3);
    // An opener that returns false becomes the "No program could open" error.
    UrlOpener() = [](const QUrl&) { return false; };
    EXPECT_EQ(OpenAddress(QStringLiteral("http://example.org")).error(), "No program could open http://example.org");
    UrlOpener() = saved;
}

// The About box's icon opens the maker's page; a page the desktop cannot
// open is told in an error box and the box stays.
TEST_F(ComponentsTest, AboutBoxTellsALinkThatCannotBeOpened) {
    // Runs once with an opener that succeeds and once with one that fails.
    const auto saved = UrlOpener();
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        QStringList opened;
        UrlOpener() = [&](const QUrl& url) {
            opened << url.toString();
            return opens;
        };
        // The fixture's prompts collect the text of every error box, so they are cleared on each
        // round.
        prompts.errors.clear();
        AboutDialog about(prompts);
        about.show();
        about.OnProgramIconClicked();
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(AboutDialog::MakerAddress)});
        // On success the box is accepted and hidden. On failure it stays open with QDialog's
        // default Rejected result and shows one error box naming the address.
        EXPECT_EQ(about.result(), opens ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(about.isVisible(), !opens);
        EXPECT_EQ(prompts.errors, opens ? QStringList()
                                        : QStringList{QStringLiteral("No program could open ") +
                                                      QString::fromLatin1(AboutDialog::MakerAddress)});
    }
    UrlOpener() = saved;
}

// Settings that cannot be written are told, once for the whole store when
// the program ends, naming the file; the proxy settings say so too.
TEST_F(ComponentsTest, SettingsThatCannotBeWrittenAreTold) {
    // A folder where the settings file belongs: no write reaches it.
    ASSERT_TRUE(QDir().mkpath(SettingsFileName()));
    // Writing a single value reports the failure at once.
    EXPECT_FALSE(
        WriteSettingsString(QStringLiteral("1.0\\Main Window"), QStringLiteral("Position"), QStringLiteral("0,1")));
    // Both ways of ending count: a main window that is closed first and one that is only destroyed
    // must each produce one error, and none before m.reset().
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        prompts.errors.clear();
        auto m = MakeMain();
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
        if (closed) {
            EXPECT_TRUE(m->close());
        }
        m.reset();
        ASSERT_EQ(prompts.errors.size(), 1) << prompts.errors.join('|').toStdString();
        EXPECT_TRUE(prompts.errors[0].startsWith(QStringLiteral("The settings could not be written to ") +
                                                 SettingsFileName() + QStringLiteral(":")))
            << prompts.errors[0].toStdString();
    }
    ProxyOptions proxy;
    proxy.Load();
    EXPECT_TRUE(proxy.Save());
    // Replacing the proxy's ini file with a folder of the same name makes the next Save fail.
    ASSERT_TRUE(QFile::remove(proxy.iniFileName));
    ASSERT_TRUE(QDir().mkpath(proxy.iniFileName));
    EXPECT_FALSE(proxy.Save());
}

TEST_F(ComponentsTest, StringListsInTheSettings) {
    const QString key = QStringLiteral("1.0\\Closed Font Files");
    ASSERT_TRUE(WriteSettingsString(key, QStringLiteral("File_12"), QStringLiteral("twelve")));
    ASSERT_TRUE(WriteSettingsString(key, QStringLiteral("Other"), QStringLiteral("other")));
    ASSERT_TRUE(WriteSettingsString(key, QStringLiteral("File_2"), QStringLiteral("two")));
    // Entries under the prefix are ordered by their number, not as text, so File_2 comes before
    // File_12; "Other" is not part of the list.
    EXPECT_EQ(ReadSettingsStringList(key, QStringLiteral("File_")),
              (QStringList{QStringLiteral("two"), QStringLiteral("twelve")}));

    // Writing a list replaces the whole section: "Other" and "File_12" disappear, and the second
    // item is stored at File_1.
    ASSERT_TRUE(WriteSettingsStringList(key, QStringLiteral("File_"), {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(ReadSettingsString(key, QStringLiteral("Other")));
    EXPECT_FALSE(ReadSettingsString(key, QStringLiteral("File_12")));
    EXPECT_EQ(ReadSettingsString(key, QStringLiteral("File_1")), QStringLiteral("b"));
    // The settings file lies under the fixture's dir, so these writes stay out of the user's own
    // settings.
    EXPECT_TRUE(SettingsFileName().startsWith(dir.path()));
}

TEST_F(ComponentsTest, WindowPositionRestoresWhatItCan) {
    const QString key = QStringLiteral("1.0\\Tool Windows");
    QWidget form;
    form.setGeometry(50, 60, 400, 300);
    // Nothing stored: the form is shown as laid out.
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(50, 60, 400, 300));

    // The stored "0,0,10,20,300,200" hides the form and moves it to that geometry.
    WriteSettingsString(key, QStringLiteral("Samples"), QStringLiteral("0,0,10,20,300,200"));
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));

    // A maximised flag that is not honoured reads no size from nowhere; tiny sizes are clamped.
    WriteSettingsString(key, QStringLiteral("Samples"), QStringLiteral("1,1"));
    // A maximized flag that is not honoured yields no geometry, so the previous 10,20,300,200
    // stays.
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));
    WriteSettingsString(key, QStringLiteral("Samples"), QStringLiteral("1,0,7,8,1,1"));
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    // Width 1 and height 1 are raised to at least MinRestoredWidth by MinRestoredHeight.
    EXPECT_GE(form.width(), MinRestoredWidth);
    EXPECT_GE(form.height(), MinRestoredHeight);
}

TEST_F(ComponentsTest, ProxySettingsComeFromTheSystemThenTheIniFile) {
    // With nothing saved yet, Load takes host, port and use from the http_proxy environment
    // variable.
    qputenv("http_proxy", "http://proxy.example:3128/");
    ProxyOptions proxy;
    proxy.Load();
    EXPECT_EQ(proxy.host, QStringLiteral("proxy.example"));
    EXPECT_EQ(proxy.port, 3128);
    EXPECT_EQ(proxy.use, QStringLiteral("Yes"));
    // The ini file sits in a config folder under the fixture's dir.
    EXPECT_EQ(proxy.iniFileName, dir.filePath(QStringLiteral("config/zel.ini")));
    proxy.host = QStringLiteral("mine");
    proxy.port = 8080;
    proxy.use = QStringLiteral("No");
    proxy.Save();
    qunsetenv("http_proxy");
    // After saving and removing the variable, Load reads back the saved host, port and use.
    proxy.Load();
    EXPECT_EQ(proxy.host, QStringLiteral("mine"));
    EXPECT_EQ(proxy.port, 8080);
    EXPECT_EQ(proxy.use, QStringLiteral("No"));
    QSettings ini(proxy.iniFileName, QSettings::IniFormat);
    // The port is stored under SectionData/ProxyPort in INI format.
    EXPECT_EQ(ini.value(QStringLiteral("SectionData/ProxyPort")).toInt(), 8080);
}

TEST_F(ComponentsTest, AboutBoxAndSplashShowTheVersion) {
    AboutDialog about(prompts);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Glyphora"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
              QStringLiteral("Version 1.0.0 (build 1.0.0.1)"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("legalLabel"))->text(),
              QStringLiteral("Copyright 2026 Quenby Software"));
    // Only the unit is checked here, since the amount depends on the machine.
    EXPECT_TRUE(about.findChild<QLabel*>(QStringLiteral("memoryLabel"))->text().endsWith(QStringLiteral(" KB")));

    auto* splash = new SplashWindow;
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("versionLabel"))->text(), QStringLiteral("Version 1.0.0"));
    EXPECT_EQ(splash->mask(), SplashWindow::Outline());
    EXPECT_FALSE(splash->mask().contains(QPoint(0, 0)));  // a rounded corner
    EXPECT_TRUE(splash->mask().contains(QPoint(175, 130)));
    EXPECT_TRUE(splash->mask().contains(QPoint(349, 130)));
    // The outline follows the window's size.
    QPointer<SplashWindow> alive = splash;
    splash->show();
    // Resizing a shown window recomputes the mask for the new size; (399,299) lies in the rounded
    // bottom-right corner.
    splash->setFixedSize(400, 300);
    EXPECT_EQ(splash->mask(), SplashWindow::Outline(QSize(400, 300)));
    EXPECT_EQ(splash->mask().boundingRect(), QRect(0, 0, 400, 300));
    EXPECT_TRUE(splash->mask().contains(QPoint(399, 150)));
    EXPECT_FALSE(splash->mask().contains(QPoint(399, 299)));  // a rounded corner
    splash->setFixedSize(350, 260);
    // Back at 350 by 260 the mask equals Outline() again, the mask the window started with.
    EXPECT_EQ(splash->mask(), SplashWindow::Outline());
    // OnCloseTimer leads to a deferred delete; sending the DeferredDelete events carries it out,
    // and the QPointer turning null shows the window is gone.
    splash->OnCloseTimer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ComponentsTest, AboutBoxNamesThisPlatformAndEveryLineFits) {
    // The memory's digits are grouped as the user's locale groups them.
    struct RestoreLocale {
        QLocale before;
        // The destructor restores the default locale even when an assertion ends the test early.
        ~RestoreLocale() { QLocale::setDefault(before); }
    } restoreLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QFont original = QApplication::font();
    // 0 keeps the application's current font; the other values set point sizes from 7 to 24.
    for (int points : {0, 7, 11, 16, 24}) {
        if (points > 0) {
            QFont f = original;
            f.setPointSize(points);
            QApplication::setFont(f);
        }
        AboutDialog about(prompts);
        about.show();
        QApplication::processEvents();
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            // A visible label narrower or lower than its size hint would cut off its text.
            EXPECT_GE(label->width(), label->sizeHint().width()) << points << "pt: " << label->text().toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height()) << points << "pt: " << label->text().toStdString();
        }
        EXPECT_TRUE(
            about.findChild<QLabel*>(QStringLiteral("systemLabel"))->text().contains(QSysInfo::kernelVersion()));
#ifdef Q_OS_LINUX
        EXPECT_FALSE(
            about.findChild<QLabel*>(QStringLiteral("systemLabel"))->text().contains(QStringLiteral("Windows")));
        EXPECT_FALSE(
            about.findChild<QLabel*>(QStringLiteral("memoryCaptionLabel"))->text().contains(QStringLiteral("Windows")));
        EXPECT_TRUE(about.findChild<QLabel*>(QStringLiteral("systemLabel"))->text().contains(QStringLiteral("Linux")));
        EXPECT_TRUE(
            about.findChild<QLabel*>(QStringLiteral("memoryCaptionLabel"))->text().contains(QStringLiteral("Linux")));
        // The memory as the kernel reports it in /proc/meminfo.
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
        // simplified() collapses runs of spaces, so the number is section 1 of "MemTotal: N kB".
        const QString total = QString::fromLatin1(meminfo.readLine()).simplified();
        ASSERT_TRUE(total.startsWith(QStringLiteral("MemTotal:"))) << total.toStdString();
        const qulonglong kb = total.section(QLatin1Char(' '), 1, 1).toULongLong();
        // The expected text is the kB count as the German locale formats it, with dots between
        // thousands.
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("memoryLabel"))->text(),
                  QLocale(QLocale::German).toString(kb) + QStringLiteral(" KB"));
#endif
    }
    QApplication::setFont(original);
}

TEST_F(ComponentsTest, ProgramAndFontWindowsShowTheProgramsIcon) {
    // Rendered at 32 by 32 as ARGB32 so that icons can be compared pixel for pixel.
    const QImage own = ApplicationIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    // Drawn, not blank: several colours and an opaque middle.
    std::set<QRgb> colours;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) colours.insert(own.pixel(x, y));
    EXPECT_GE(colours.size(), 3u);
    EXPECT_EQ(qAlpha(own.pixel(16, 16)), 255);

    auto m = std::make_unique<MainWindow>(proxyOptions, prompts);
    m->resize(900, 700);
    m->show();
    const auto image = [](const QIcon& icon) {
        return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // The main window, the application and the font window's parent widget must all show the same
    // image.
    EXPECT_EQ(image(m->windowIcon()), own);
    EXPECT_EQ(image(QApplication::windowIcon()), own);
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(image(w->parentWidget()->windowIcon()), own);
    AboutDialog about(prompts, m.get());
    // The About box's programIcon label must hold a pixmap, and that pixmap must match the
    // program's icon.
    ASSERT_FALSE(about.findChild<QLabel*>(QStringLiteral("programIcon"))->pixmap().isNull());
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("programIcon"))
                  ->pixmap()
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32),
              own);
    prompts.answers = {UserPrompts::Answer::No};
}

}  // namespace zel
