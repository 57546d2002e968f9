// Pastes into the plain-text box on a real X display, with other programs
// (xclip) owning the clipboard.
#include "common/textbox/PasteSafeTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using common::PasteSafeTextEdit;

namespace {

// The text some program hands out for the X selection ("clipboard" or
// "primary"), read by xclip; nothing when the selection has no owner.
std::optional<QByteArray> SelectionText(const QString& selection) {
    QProcess probe;
    probe.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), selection});
    // This program may be the owner asked: it answers from its event loop.
    if (!QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 10000)) {
        probe.kill();
        probe.waitForFinished(10000);
        return std::nullopt;
    }
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) return std::nullopt;
    return probe.readAllStandardOutput();
}

// Another program owning an X selection with text, for as long as it lives.
class SelectionOwner {
public:
    SelectionOwner(const QString& selection, const QByteArray& text) : selection_(selection), text_(text) {
        process_.start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"), selection, QStringLiteral("-i")});
        process_.waitForStarted(10000);
        process_.write(text);
        process_.closeWriteChannel();
    }
    ~SelectionOwner() { Quit(); }
    bool Owns() {
        return QTest::qWaitFor([this] { return SelectionText(selection_) == text_; }, 10000);
    }
    // The owner ends; the X server leaves the selection without one.
    void Quit() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QString selection_;
    QByteArray text_;
    QProcess process_;
};

const QString kClipboard = QStringLiteral("clipboard");
const QString kPrimary = QStringLiteral("primary");

class PasteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "paste-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        box = std::make_unique<PasteSafeTextEdit>();
        box->setPlainText(QStringLiteral("hello"));
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
        box->setFocus();
    }
    void MoveToEnd() { box->moveCursor(QTextCursor::End); }
    std::unique_ptr<PasteSafeTextEdit> box;
};

TEST_F(PasteTest, PasteAfterTheClipboardOwnerQuitChangesNothing) {
    // Text copied here first, then taken over by another program that quits.
    // The same for the X selection that the middle button pastes.
    box->selectAll();
    box->copy();
    QGuiApplication::clipboard()->setText(box->toPlainText(), QClipboard::Selection);
    for (const QString& selection : {kClipboard, kPrimary}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return SelectionText(selection) == "hello"; }, 10000))
            << selection.toStdString();
        SelectionOwner other(selection, "other");
        ASSERT_TRUE(other.Owns()) << selection.toStdString();
        other.Quit();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !SelectionText(selection); }, 10000)) << selection.toStdString();
    }
    QCoreApplication::processEvents();
    MoveToEnd();
    struct Way {
        const char* name;
        std::function<void()> paste;
    };
    const Way ways[] = {
        {"Ctrl+V", [&] { QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [&] { QTest::keyClick(box.get(), Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the Paste command (as the context menu's)", [&] { box->paste(); }},
        {"the middle button", [&] { QTest::mouseClick(box->viewport(), Qt::MiddleButton); }},
    };
    for (const Way& way : ways) {
        way.paste();
        EXPECT_EQ(box->toPlainText(), QStringLiteral("hello")) << way.name;
    }
}

TEST_F(PasteTest, PasteTakesTheTextOfAnotherProgram) {
    SelectionOwner clipboard(kClipboard, "+copied");
    SelectionOwner primary(kPrimary, "+selected");
    ASSERT_TRUE(clipboard.Owns());
    ASSERT_TRUE(primary.Owns());
    MoveToEnd();
    QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("hello+copied"));
    box->paste();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("hello+copied+copied"));
    // The middle button puts the selection where it is pressed.
    QTest::mouseClick(box->viewport(), Qt::MiddleButton, Qt::NoModifier,
                      box->viewport()->rect().bottomRight() - QPoint(2, 2));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("hello+copied+copied+selected"));
}

TEST_F(PasteTest, DropTakesTheDraggedTextNotTheClipboard) {
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard"));
    QMimeData dragged;
    dragged.setText(QStringLiteral(" dropped"));
    const QPointF at(box->viewport()->rect().bottomRight() - QPoint(2, 2));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &drop);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("hello dropped"));
}

}  // namespace
