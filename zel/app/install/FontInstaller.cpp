#include "FontInstaller.h"

#include "FontTestView.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/model/Font.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdlib>
#include <exception>

using common::ByteView;

namespace zel {

Result<TestImage> BuildTestImage(UserPrompts& prompts, Font& font, const std::string& family) {
    std::vector<uint8_t> bytes;
    if (const Result<void> built = font.BuildFontFile(bytes); !built) return Fail(built.error());
    // A throw-away copy gets the test names, so the open font keeps its own.
    Font copy;
    const Result<std::vector<std::string>> loaded =
        copy.LoadFromMemory(ByteView(bytes.data(), bytes.size()), "(test copy)");
    ShowLoadMessages(prompts, loaded);
    if (!loaded || !copy.Name()) return Fail("The font has no naming table, so it cannot be shown under a test name.");
    std::u16string ownFamily;
    copy.Name()->GetName(1, ownFamily);
    TestImage test;
    test.hadFamily = !ownFamily.empty();
    const std::u16string renamed(family.begin(), family.end());
    NameTable names = *copy.Name();
    std::vector<NameEntry> changed;
    for (uint32_t i = 1; i <= names.GetRecordCount(); ++i) {
        NameEntry e = names.GetRecord(i);
        for (uint16_t id : kTestRenamedNameIds)
            if (e.nameID == id) changed.push_back(e);
    }
    for (NameEntry& e : changed) {
        e.text = renamed;
        names.SetRecord(e);
    }
    names.SetName(1, renamed);  // a Windows family name, also when the font had none
    if (const Result<void> stored = copy.SetNames(std::move(names)); !stored) return Fail(stored.error());
    bytes.clear();
    if (const Result<void> built = copy.BuildFontFile(bytes); !built) return Fail(built.error());
    test.image = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return test;
}

void TestFont(UserPrompts& prompts, QWidget* parent, Font& font, TestFamilyNames& names, FontTestView& view,
              const std::function<void(FontTestView&)>& run) {
    const std::string family = names.Next();
    const Result<TestImage> test = BuildTestImage(prompts, font, family);
    if (!test) {
        prompts.Error(parent, QString::fromStdString(test.error()));
        return;
    }
    if (!test->hadFamily) prompts.Information(parent, QStringLiteral("Install Error Full Font Name "));
    // The font is added for this program alone, and taken away again also
    // when the view fails. It is added from a file of its own, never from
    // memory: Qt names a font added from memory by its slot in the list of
    // added fonts, which the next test takes again once this font is gone,
    // and its cache of font files would then hand that test this font's
    // outlines. A file name is never used twice.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/ZELXXXXXX.ttf"));
    const bool written = file.open() && file.write(test->image) == test->image.size() && file.flush();
    const int id = written ? QFontDatabase::addApplicationFont(file.fileName()) : -1;
    if (id < 0) {
        prompts.Error(parent, QStringLiteral("Install Error add The font could not be loaded for the test view."));
        return;
    }
    try {
        view.SetFamily(QString::fromStdString(family));
        run(view);
    } catch (const std::exception&) {
        prompts.Error(parent, QStringLiteral("Errr"));
    }
    if (!QFontDatabase::removeApplicationFont(id))
        prompts.Error(parent, QStringLiteral("Install Error rem The test font could not be removed."));
}

namespace {

// Runs program with arguments (no shell): what it wrote to its output when
// it ran and ended with 0, else what went wrong.
Result<QByteArray> RunProgram(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return Fail(QStringLiteral("%1 could not be started: %2").arg(program, p.errorString()).toStdString());
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) return Fail(QStringLiteral("%1 did not finish.").arg(program).toStdString());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return Fail(QStringLiteral("%1 failed: %2")
                        .arg(program, QString::fromLocal8Bit(p.readAllStandardError()).trimmed())
                        .toStdString());
    return p.readAllStandardOutput();
}

}  // namespace

Result<QString> ListFontconfigFonts() {
    const Result<QByteArray> listed =
        RunProgram(QStringLiteral("fc-list"), {QStringLiteral("--format"), QString::fromLatin1(kFontListFormat)});
    if (!listed) return Fail(listed.error());
    return QString::fromUtf8(*listed);
}

bool InstallFont(UserPrompts& prompts, QWidget* parent, Font& font, const QString& fontFileName) {
    const std::filesystem::path folder = UserFontDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    const auto target = InstallTarget(QFile::encodeName(fontFileName).toStdString(), folder);
    if (!target) {
        prompts.Error(parent, QString::fromStdString(target.error()));
        return false;
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(target->string()));
    if (QFileInfo::exists(path) && prompts.Confirm(parent, QStringLiteral("Do you want to overwrite %1?").arg(path),
                                                   true) != UserPrompts::Answer::Yes)
        return false;
    if (!QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(folder.string())))) {
        prompts.Error(parent, QStringLiteral("Install Error: the font folder %1 could not be made.")
                                  .arg(QFile::decodeName(QByteArray::fromStdString(folder.string()))));
        return false;
    }
    if (const Result<void> saved = font.SaveToFile(target->string()); !saved) {
        ShowModelFailure(prompts, saved.error());
        return false;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<QByteArray> cached =
        RunProgram(QStringLiteral("fc-cache"), {QFile::decodeName(QByteArray::fromStdString(folder.string()))});
    const Result<QString> listed = cached ? ListFontconfigFonts() : Result<QString>(QString());
    QApplication::restoreOverrideCursor();
    // fontconfig's cache stands in for the system's list of fonts: fc-cache
    // writes the font into it, fc-list reads it back, and the font is taken
    // up once fc-list names its file.
    if (!cached) {
        prompts.Error(parent, QStringLiteral("Install Error [wri]: ") + QString::fromStdString(cached.error()));
        return false;
    }
    if (!listed) {
        prompts.Error(parent, QStringLiteral("Install Error [Wrong Key]: ") + QString::fromStdString(listed.error()));
        return false;
    }
    if (!FontListHasFile(listed->toStdString(), target->string())) {
        prompts.Error(parent, QStringLiteral("Install Error [add]: fontconfig does not list %1 after "
                                             "installing it.")
                                  .arg(path));
        return false;
    }
    prompts.Information(parent, QStringLiteral("Font succesfully installed."));
    return true;
}

}  // namespace zel
