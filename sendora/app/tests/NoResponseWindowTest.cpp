// The No Response dialog: its texts and what each way of closing answers.
#include "QtTestApp.h"
#include "sendora/app/NoResponseWindow.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sendora::sending;
using namespace sendora::ui;

// The font cache that showing a widget fills lives as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

TEST(NoResponseWindowTest, ButtonsAnswerAndAQuietCloseAnswersNothing) {
    EnsureQtApp();
    NoResponseWindow w;
    std::vector<NoResponseAnswer> answers;
    w.onAnswer = [&](NoResponseAnswer a) { answers.push_back(a); };
    EXPECT_EQ(w.windowTitle(), "No Response");

    w.Open("The remote server has not responded for 30 seconds");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.label()->text(), "The remote server has not responded for 30 seconds");
    w.findChild<QPushButton*>("yesButton")->click();
    EXPECT_FALSE(w.isVisible());

    w.Open("x");
    w.findChild<QPushButton*>("noButton")->click();

    w.Open("x");
    w.Close();  // the engine decided: no answer comes back
    EXPECT_FALSE(w.isVisible());

    w.Open("x");
    w.close();  // the title bar's close button
    EXPECT_EQ(answers,
              (std::vector<NoResponseAnswer>{NoResponseAnswer::Yes, NoResponseAnswer::No, NoResponseAnswer::Closed}));
}

namespace {
QStringList gWarnings;
void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text) { gWarnings << text; }
}  // namespace

// A run without a display (from cron) shows the question on a platform
// that keeps no order of windows: opening it does not try to raise it,
// which the platform would tell the error output each time.
TEST(NoResponseWindowTest, OpeningWithoutADisplaySaysNothing) {
    EnsureQtApp();
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    NoResponseWindow w;
    gWarnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
    w.Open("The remote server has not responded for 30 seconds");
    w.Close();
    w.Open("again");
    qInstallMessageHandler(before);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(gWarnings.join("\n").contains("raise()")) << gWarnings.join("\n").toStdString();
}
