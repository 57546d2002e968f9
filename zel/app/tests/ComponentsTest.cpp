// The maker's components on real widgets, the settings routines, the
// about box and the splash window.
#include "GuiTestSupport.h"

#include "ProgramSettings.h"
#include "Executor.h"
#include "ResourceInline.h"
#include "ResourceData.h"
#include "SplashWindow.h"
#include "AboutDialog.h"
#include "ApplicationIcon.h"

#include <QLabel>
#include <QLocale>
#include <QSysInfo>
#include <QSettings>
#include <QUrl>

#include <set>

namespace zel {

using ComponentsTest = GuiTest;

namespace {

// Encodes the rectangles with WriteRegionData, wraps them with WriteResourceData and copies the
// bytes into a QByteArray, the form that RegionInline::ReadData takes below.
QByteArray RegionProperty(const std::vector<RegionRect>& rects) {
    const auto stored = WriteResourceData(WriteRegionData(rects));
    return QByteArray(reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()));
}

}  // namespace

TEST_F(ComponentsTest, ResourceDataReadsBackAndRefusesDamage) {
    ResourceInline r;
    // The size 9 is given explicitly because the literal starts with a zero byte, which would
    // otherwise end the string at once.
    r.SetResource(QByteArray("\x00\x01payload", 9));
    ResourceInline copy;
    EXPECT_TRUE(copy.ReadData(r.WriteData()).ok());
    EXPECT_EQ(copy.Resource(), r.Resource());

    // Damaged: a banner without the marker word, a length byte past the end,
    // nothing at all. The reader says so; the payload is left empty.
    QByteArray unmarked = r.WriteData();
    // Swapping the marker word keeps the written data otherwise well formed, so it is the banner
    // check alone that must refuse it.
    unmarked.replace("Quenby", "Nobody");
    const QByteArray cases[] = {unmarked, QByteArray("\x40short", 6), QByteArray()};
    for (const QByteArray& damaged : cases) {
        // Refilling the payload before each read is what lets the empty check prove that a failed
        // read clears the payload instead of leaving the old one in place.
        copy.SetResource(r.Resource());
        const Result<void> read = copy.ReadData(damaged);
        EXPECT_FALSE(read.ok()) << damaged.toHex().toStdString();
        EXPECT_EQ(read.error(), "Corrupt resource data.");
        EXPECT_TRUE(copy.Resource().isEmpty());  // never a text parsed as data
    }
}

TEST_F(ComponentsTest, RegionFollowsTheFormAndItsSettings) {
    QWidget form;
    form.resize(200, 100);
    form.show();
    RegionInline region(&form);
    // With no data loaded, activation fails with a message and the region stays inactive.
    const Result<void> refused = region.SetActive(true);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "No Resource Loaded.");
    EXPECT_FALSE(region.Active());

    // One rectangle given as x, y, width and height, so the mask covers 50 by 40 pixels from the
    // corner.
    ASSERT_TRUE(region.ReadData(RegionProperty({{0, 0, 50, 40}})).ok());
    EXPECT_TRUE(region.SetActive(true).ok());
    EXPECT_TRUE(region.Active());
    EXPECT_EQ(form.mask(), QRegion(0, 0, 50, 40));
    // The left indent shifts the mask right by 5 pixels; the size stays 50 by 40.
    region.SetLeftIndent(5);
    EXPECT_EQ(form.mask(), QRegion(5, 0, 50, 40));
    // Clearing the mask by hand and then resizing shows that the region is applied again on a
    // resize, not only when its settings change.
    form.clearMask();
    form.resize(300, 120);  // a resize applies the region again
    EXPECT_EQ(form.mask(), QRegion(5, 0, 50, 40));

    // On a control the region is cut to the control.
    auto* control = new QWidget(&form);
    control->resize(20, 20);
    // The 20 by 20 control cuts the shifted region: x from 5 to 19 gives width 15, and height 40
    // is cut to 20. The form loses its own mask.
    region.SetRegionControl(control);
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_EQ(control->mask(), QRegion(5, 0, 15, 20));
    // Deleting the control the region was on leaves the region inactive.
    delete control;
    EXPECT_FALSE(region.Active());

    EXPECT_TRUE(region.SetActive(true).ok());
    region.SetResource({});  // emptied data deactivates
    EXPECT_FALSE(region.Active());
    EXPECT_TRUE(form.mask().isEmpty());

    QWidget child(&form);
    // A widget with a parent is refused with std::invalid_argument, while the form, which has no
    // parent, was accepted above.
    EXPECT_THROW(RegionInline{&child}, std::invalid_argument);
}

TEST_F(ComponentsTest, ExecutorOpensOnlyWebAndMailAddresses) {
    QList<QUrl> opened;
    // UrlOpener returns an assignable hook that every Executor shares, so it is saved here and put
    // back at the end.
    auto saved = Executor::UrlOpener();
    // The fake records each address and reports success, so no browser is started.
    Executor::UrlOpener() = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    Executor e;
    EXPECT_EQ(e.OpenHtml(QStringLiteral("https://www.example.org/news")), 0);
    EXPECT_TRUE(e.ErrorMessage().isEmpty());
    EXPECT_FALSE(e.wait);
    EXPECT_EQ(e.launchType, QStringLiteral(".html"));
    EXPECT_EQ(e.OpenHtml(QStringLiteral("mailto:someone@example.org")), 0);
    // A page named without a scheme is a web page.
    EXPECT_EQ(e.OpenHtml(QStringLiteral("www.example.org")), 0);
    // Index 2 is the third address opened, the one without a scheme, which is given http.
    EXPECT_EQ(opened.value(2), QUrl(QStringLiteral("http://www.example.org")));
    // A file address, a bare path and a script address each give a nonzero result and a message,
    // and never reach the opener, which the count of 3 below confirms.
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"}) {
        EXPECT_NE(e.OpenHtml(QString::fromLatin1(refused)), 0) << refused;
        EXPECT_FALSE(e.ErrorMessage().isEmpty()) << refused;
    }
    EXPECT_EQ(opened.size(), 3);
    // When the opener itself reports failure, OpenHtml returns nonzero as well.
    Executor::UrlOpener() = [](const QUrl&) { return false; };
    EXPECT_NE(e.OpenHtml(QStringLiteral("http://example.org")), 0);
    Executor::UrlOpener() = saved;
}

TEST_F(ComponentsTest, StringListsInTheSettings) {
    const QString key = QStringLiteral("1.0\\Closed Font Files");
    ASSERT_TRUE(WriteRegistryString(key, QStringLiteral("File_12"), QStringLiteral("twelve")));
    ASSERT_TRUE(WriteRegistryString(key, QStringLiteral("Other"), QStringLiteral("other")));
    ASSERT_TRUE(WriteRegistryString(key, QStringLiteral("File_2"), QStringLiteral("two")));
    QStringList list;
    // Only names starting with the prefix are gathered, ordered by their number, so File_2 comes
    // before File_12 even though File_12 sorts first as text.
    EXPECT_TRUE(ReadRegistryStringList(key, QStringLiteral("File_"), list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("two"), QStringLiteral("twelve")}));

    // Writing the list replaces the whole key: "Other" goes too, and the items are numbered from
    // zero, so "b" lands at File_1.
    ASSERT_TRUE(WriteRegistryStringList(key, QStringLiteral("File_"), {QStringLiteral("a"), QStringLiteral("b")}));
    QString value;
    EXPECT_FALSE(ReadRegistryString(key, QStringLiteral("Other"), value));
    EXPECT_FALSE(ReadRegistryString(key, QStringLiteral("File_12"), value));
    EXPECT_TRUE(ReadRegistryString(key, QStringLiteral("File_1"), value));
    EXPECT_EQ(value, QStringLiteral("b"));
    // The settings file lives in the fixture's temporary directory.
    EXPECT_TRUE(RegistryFileName().startsWith(dir.path()));
}

TEST_F(ComponentsTest, WindowPositionRestoresWhatItCan) {
    const QString key = QStringLiteral("1.0\\Tool Windows");
    QWidget form;
    form.setGeometry(50, 60, 400, 300);
    // Nothing stored: the form is shown as laid out.
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(50, 60, 400, 300));

    // The stored text has six comma-separated numbers; the last four become x, y, width and
    // height, and with this value the form ends up hidden.
    WriteRegistryString(key, QStringLiteral("Samples"), QStringLiteral("0,0,10,20,300,200"));
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));

    // A maximised flag that is not honoured reads no size from nowhere; tiny sizes are clamped.
    WriteRegistryString(key, QStringLiteral("Samples"), QStringLiteral("1,1"));
    // A value with only two fields leaves the previous geometry untouched.
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));
    // A stored size of 1 by 1 is raised to at least the minimum restored width and height.
    WriteRegistryString(key, QStringLiteral("Samples"), QStringLiteral("1,0,7,8,1,1"));
    RestoreWindowPosition(&form, key, QStringLiteral("Samples"), false);
    EXPECT_GE(form.width(), MinRestoredWidth);
    EXPECT_GE(form.height(), MinRestoredHeight);
}

TEST_F(ComponentsTest, ProxySettingsComeFromTheSystemThenTheIniFile) {
    // The environment's proxy address is split into host and port, and the proxy is marked for
    // use.
    qputenv("http_proxy", "http://proxy.example:3128/");
    ProxyOptions proxy;
    proxy.Load();
    EXPECT_EQ(proxy.host, QStringLiteral("proxy.example"));
    EXPECT_EQ(proxy.port, 3128);
    EXPECT_EQ(proxy.use, QStringLiteral("Yes"));
    EXPECT_EQ(proxy.iniFileName, dir.filePath(QStringLiteral("config/zel.ini")));
    proxy.host = QStringLiteral("mine");
    proxy.port = 8080;
    proxy.use = QStringLiteral("No");
    // Save writes to the ini file. Once the environment variable is removed, Load returns the
    // saved values, which shows the ini file is read when the system names no proxy.
    proxy.Save();
    qunsetenv("http_proxy");
    proxy.Load();
    EXPECT_EQ(proxy.host, QStringLiteral("mine"));
    EXPECT_EQ(proxy.port, 8080);
    EXPECT_EQ(proxy.use, QStringLiteral("No"));
    QSettings ini(proxy.iniFileName, QSettings::IniFormat);
    // The port is stored under the SectionData group of the ini file.
    EXPECT_EQ(ini.value(QStringLiteral("SectionData/ProxyPort")).toInt(), 8080);
}

TEST_F(ComponentsTest, AboutBoxAndSplashShowTheVersion) {
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Glyphora"));
    EXPECT_EQ(about.versionLabel->text(), QStringLiteral("Version 1.0.0 (build 1.0.0.1)"));
    EXPECT_EQ(about.legalLabel->text(), QStringLiteral("Copyright 2026 Quenby Software"));
    EXPECT_TRUE(about.memoryLabel->text().endsWith(QStringLiteral(" KB")));

    auto* splash = new SplashWindow;
    EXPECT_EQ(splash->versionLabel->text(), QStringLiteral("Version 1.0.0"));
    EXPECT_TRUE(splash->regionInline->Active());
    // The stored region is tested directly, so the result does not depend on the window being
    // shown.
    EXPECT_FALSE(splash->regionInline->StoredRegion().contains(QPoint(0, 0)));  // a rounded corner
    EXPECT_TRUE(splash->regionInline->StoredRegion().contains(QPoint(175, 130)));
    QPointer<SplashWindow> alive = splash;
    splash->show();
    // The close-timer handler leads to a deferred delete. Delivering those events frees the
    // window, which the guarded pointer then reports as null.
    splash->OnCloseTimer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ComponentsTest, AboutBoxNamesThisPlatformAndEveryLineFits) {
    // The memory's digits are grouped as the user's locale groups them.
    struct RestoreLocale {
        // The destructor puts the default locale back even when an ASSERT leaves the test early.
        QLocale before;
        ~RestoreLocale() { QLocale::setDefault(before); }
    } restoreLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QFont original = QApplication::font();
    // Zero keeps the application's current font; the other values set that point size for the
    // dialog built in that pass.
    for (int points : {0, 7, 11, 16, 24}) {
        if (points > 0) {
            QFont f = original;
            f.setPointSize(points);
            QApplication::setFont(f);
        }
        AboutDialog about;
        about.show();
        // Processing events lets the layout settle before label sizes are compared.
        QApplication::processEvents();
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            // Each visible label must be at least as large as its size hint, which means no text
            // is cut at any font size.
            EXPECT_GE(label->width(), label->sizeHint().width()) << points << "pt: " << label->text().toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height()) << points << "pt: " << label->text().toStdString();
        }
        EXPECT_TRUE(about.systemLabel->text().contains(QSysInfo::kernelVersion()));
#ifdef Q_OS_LINUX
        EXPECT_FALSE(about.systemLabel->text().contains(QStringLiteral("Windows")));
        EXPECT_FALSE(about.memoryCaptionLabel->text().contains(QStringLiteral("Windows")));
        EXPECT_TRUE(about.systemLabel->text().contains(QStringLiteral("Linux")));
        EXPECT_TRUE(about.memoryCaptionLabel->text().contains(QStringLiteral("Linux")));
        // The memory as the kernel reports it in /proc/meminfo.
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
        // simplified() collapses runs of spaces, so section 1 is the number: "MemTotal:    16384
        // kB" gives "16384".
        const QString total = QString::fromLatin1(meminfo.readLine()).simplified();
        ASSERT_TRUE(total.startsWith(QStringLiteral("MemTotal:"))) << total.toStdString();
        const qulonglong kb = total.section(QLatin1Char(' '), 1, 1).toULongLong();
        // The German locale groups digits with dots, so 16384 is expected as "16.384 KB".
        EXPECT_EQ(about.memoryLabel->text(), QLocale(QLocale::German).toString(kb) + QStringLiteral(" KB"));
#endif
    }
    // The font is reset here only after the loop, so a failing check inside it can leave a larger
    // font in place.
    QApplication::setFont(original);
}

TEST_F(ComponentsTest, ProgramAndFontWindowsShowTheProgramsIcon) {
    const QImage own = ApplicationIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    // Drawn, not blank: several colours and an opaque middle.
    std::set<QRgb> colours;
    // At least three distinct colours and an opaque centre pixel show that the icon is drawn
    // rather than blank.
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) colours.insert(own.pixel(x, y));
    EXPECT_GE(colours.size(), 3u);
    EXPECT_EQ(qAlpha(own.pixel(16, 16)), 255);

    auto m = std::make_unique<MainWindow>(proxyOptions);
    m->resize(900, 700);
    m->show();
    const auto image = [](const QIcon& icon) {
        return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(image(m->windowIcon()), own);
    EXPECT_EQ(image(QApplication::windowIcon()), own);
    // The font opens in a subwindow, and that parent widget carries the icon checked next.
    m->OpenFontFile(FontCopy(QStringLiteral("DejaVuSansMono.ttf")));
    FontWindow* w = m->GetActiveFontWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(image(w->parentWidget()->windowIcon()), own);
    AboutDialog about(m.get());
    ASSERT_FALSE(about.programIcon->pixmap().isNull());
    EXPECT_EQ(about.programIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), own);
    // Queues a No answer for a prompt the program may raise when the main window is destroyed at
    // the end of the test.
    prompts.answers = {UserPrompts::Answer::No};
}

}  // namespace zel
