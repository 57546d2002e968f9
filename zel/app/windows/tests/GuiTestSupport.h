// What the window tests share: one application object, a private settings,
// data and runtime directory per test, prompts answered from a script and
// copies of real fonts to open.
#pragma once

#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/windows/ChildWindow.h"
#include "zel/app/windows/FontWindow.h"
#include "zel/app/windows/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zel {

class ScriptedPrompts : public UserPrompts {
public:
    std::deque<Answer> answers;     // for Confirm; Cancel when none is left
    std::deque<QString> saveNames;  // for SaveFontFileName
    QStringList informations, errors, questions;
    std::function<void(const QString&)> onInformation;  // called as each information is shown

    void Information(QWidget*, const QString& text) override {
        informations << text;
        if (onInformation) onInformation(text);
    }
    void Error(QWidget*, const QString& text) override { errors << text; }
    Answer Confirm(QWidget*, const QString& text, bool withCancel) override {
        questions << text;
        if (answers.empty()) return withCancel ? Answer::Cancel : Answer::No;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString OpenFontFileName(QWidget*) override { return {}; }
    QString SaveFontFileName(QWidget*, const QString&) override {
        if (saveNames.empty()) return {};
        QString s = saveNames.front();
        saveNames.pop_front();
        return s;
    }
};

// A stand-in for a glyph editor: it reads its font whenever it is touched
// and when it goes, so a font freed before its editors shows up under the
// address sanitizer.
class StubEditor : public ChildWindow {
public:
    StubEditor(Font* font, GlyphNumber glyph) : font_(font), glyph_(glyph) {}
    ~StubEditor() override { lastCountSeen = font_->GlyphCount(); }
    ActiveChildKind Kind() const override { return ActiveChildKind::GlyphEditor; }
    void RefreshFromModel() override {
        ++refreshes;
        lastCountSeen = font_->GlyphCount();
    }
    GlyphNumber Glyph() const { return glyph_; }
    int refreshes = 0;
    static inline int lastCountSeen = 0;

private:
    Font* font_;
    GlyphNumber glyph_;
};

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "zel-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir.isValid());
        for (const char* sub : {"config", "data", "run"}) QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("run")).toLocal8Bit());
        QGuiApplication::clipboard()->clear();
    }

    // A copy of a DejaVu font in the test's directory.
    QString FontCopy(const QString& name, const QString& as = QString()) {
        const QString target = dir.filePath(as.isEmpty() ? name : as);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + name, target))
            << name.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // A main window whose font windows open no glyph editors until the test
    // gives them some (UseGlyphEditWindows, InstallStubEditors). It and its
    // windows ask through the test's prompts, or through asking.
    std::unique_ptr<MainWindow> MakeMain() { return MakeMain(prompts); }
    std::unique_ptr<MainWindow> MakeMain(UserPrompts& asking) {
        auto m = std::make_unique<MainWindow>(proxyOptions, asking);
        m->SetGlyphEditorFactory(nullptr);
        m->SetReady();
        m->resize(900, 700);
        m->show();
        QApplication::processEvents();
        return m;
    }

    static void InstallStubEditors(MainWindow& m) {
        m.SetGlyphEditorFactory(
            [](FontWindow& w, GlyphNumber g) -> ChildWindow* { return new StubEditor(w.LoadedFont(), g); });
    }

    QTemporaryDir dir;
    // The program's proxy settings, handed to the windows the tests make.
    ProxyOptions proxyOptions;
    // What the windows the tests make ask through.
    ScriptedPrompts prompts;
};

// The glyph named name in the font window's font, or glyph 0.
inline GlyphNumber GlyphNamed(const FontWindow& w, const char* name) {
    for (GlyphNumber g : GlyphNumbers(w.LoadedFont()->GlyphCount()))
        if (w.GlyphName(g) == QLatin1String(name)) return g;
    return {};
}

// The main window's child windows in the order they were created, each
// named after its font window (by names, "?" for one not named there), an
// editor with a "+" after the name: {"a", "b", "a+"}.
inline std::vector<std::string> WindowLayout(const MainWindow& m,
                                             const std::vector<std::pair<const FontWindow*, std::string>>& names) {
    std::vector<std::string> layout;
    for (ChildWindow* child : m.Children()) {
        const FontWindow* font = MainWindow::FontWindowOf(child);
        std::string name = "?";
        for (const auto& [window, windowName] : names)
            if (window == font) name = windowName;
        layout.push_back(font == child ? name : name + "+");
    }
    return layout;
}

// Scrolls glyph g's row into the font window's grid and double-clicks its cell.
inline void DoubleClickGlyphCell(FontWindow& w, GlyphNumber g) {
    const int columns = GridColumns(w.GridPicture()->width());
    w.GlyphScrollBar()->setValue((g.Value() - 1) / columns);
    QApplication::processEvents();
    const CellPlace p = GridCellPlace(g.Value(), columns, w.GlyphScrollBar()->value());
    w.OnGridDoubleClick(p.x + 30, p.y + 40);
    QApplication::processEvents();
}

// Runs a program; its exit code, its output in out.
inline int RunProgram(const QString& program, const QStringList& arguments, QString* out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(120000)) return -1;
    if (out) *out = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Runs action on the next modal dialog once it is shown.
inline void OnNextModal(std::function<void(QWidget*)> action, int tries = 0) {
    QTimer::singleShot(tries == 0 ? 0 : 5, [action, tries] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            action(w);
            return;
        }
        if (tries < 400) OnNextModal(action, tries + 1);
    });
}

}  // namespace zel
