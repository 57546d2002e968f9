/*
 * Tests the main window through the WindowTest fixture. Each test writes centres, directory
 * entries or settings to files, builds the window with Load, reaches its widgets through Controls,
 * and reads what the window told the user from dialogs.shown; dialogs also supplies canned file
 * names and answers. The tests cover choosing the default centre on load, the queue panel's size,
 * the typing, paste and drop rules, inserting a text file, the toolbar, the icon, the monitors'
 * character set, and whether every Tab stop shows the focus. One test sends real messages against
 * centre-sim on a pseudo-terminal and waits until the Outbox holds both outcomes.
 */
#include "UiTestSupport.h"
#include "sendora/testsupport/EventLoopWait.h"
#include "sendora/widgets/UserDialogs.h"

#include "common/textbox/PasteSafeTextEdit.h"
#include "sendora/app/ProgramIcon.h"
#include "sendora/app/ToolbarWidget.h"
#include "sendora/sending/MessageQueue.h"
#include "sendora/widgets/core/KeyFilters.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using common::PasteSafeTextEdit;
using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

// One load scenario. The fields give the centre names to write, the DefaultCentre setting if any,
// the combo index expected to be selected, and the expected limit label.
struct DefaultCentreCase {
    const char* name;
    std::vector<std::string> centres;  // empty: no smsc.dat at all
    std::optional<std::string> storedDefault;
    int selected;
    const char* total;
};

// The test is parameterised over DefaultCentreCase so that each scenario runs with a fresh
// fixture.
class LoadTest : public WindowTest, public ::testing::WithParamInterface<DefaultCentreCase> {};

TEST_P(LoadTest, SelectsTheDefaultCentre) {
    const DefaultCentreCase& c = GetParam();
    if (!c.centres.empty()) {
        std::vector<ProviderRecord> records;
        // Each centre gets the limit 100 plus its position, so the limit label tells which one is
        // selected. For example, "B" at index 2 shows "/102".
        for (size_t i = 0; i < c.centres.size(); ++i) records.push_back(Centre(c.centres[i], std::to_string(100 + i)));
        // Nothing is written when the list is empty, so the window loads with no centres file at
        // all.
        WriteCentres(records);
    }
    if (c.storedDefault) WriteSetting(settings, setting::DefaultCentre, *c.storedDefault);
    SendoraMainWindow& w = Load();
    // With no centres file, the combo still holds one entry.
    EXPECT_EQ(Controls(w).centreCombo->count(), c.centres.empty() ? 1 : static_cast<int>(c.centres.size()));
    EXPECT_EQ(Controls(w).centreCombo->currentIndex(), c.selected);
    EXPECT_EQ(Controls(w).charLimitLabel->text().toStdString(), c.total);
    // Load creates the providers file and the Outbox and data folders even when they did not
    // exist.
    EXPECT_TRUE(std::filesystem::exists(paths.Providers()));
    EXPECT_TRUE(std::filesystem::is_directory(paths.Outbox()));
    EXPECT_TRUE(std::filesystem::is_directory(paths.DataFolder()));
}

// The generator lambda names each instance after its case. "LastEqualNameWins" picks index 2 of
// {"B","A","B"}, and "CaseCounts" shows that "cellnet uk" does not match the built-in default
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(DefaultCentreCase{"NoFileGivesOneEmptyCentre", {}, std::nullopt, 0, "/160"},
                      DefaultCentreCase{"CellnetUkByDefault", {"A", "Cellnet UK", "B"}, std::nullopt, 1, "/101"},
                      DefaultCentreCase{"StoredDefault", {"A", "Cellnet UK", "B"}, "B", 2, "/102"},
                      DefaultCentreCase{"UnknownDefaultTakesTheFirst", {"A", "Cellnet UK", "B"}, "Nowhere", 0, "/100"},
                      DefaultCentreCase{"LastEqualNameWins", {"B", "A", "B"}, "B", 2, "/102"},
                      DefaultCentreCase{"CaseCounts", {"A", "cellnet uk"}, std::nullopt, 0, "/100"},
                      DefaultCentreCase{"NotTheNamelessRecord", {"", "A", "B"}, std::nullopt, 1, "/101"},
                      DefaultCentreCase{"NoDefaultTakesTheFirstNamed", {"", "A", "B"}, "", 1, "/101"},
                      DefaultCentreCase{"OnlyTheNamelessRecord", {""}, "", 0, "/100"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(WindowTest, QueueViewSettingShowsThePanelAndGrowsTheWindow) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& hidden = Load();
    // This is the window's height with the panel hidden, the base for both toggles.
    const int designed = hidden.height();
    EXPECT_TRUE(Controls(hidden).queueFrame->isHidden());
    EXPECT_FALSE(Controls(hidden).viewQueueAction->isChecked());

    // The panel's maximumHeight is exactly what the window grows by when the panel is shown.
    const int room = Controls(hidden).queueFrame->maximumHeight();
    Controls(hidden).viewQueueAction->trigger();
    EXPECT_EQ(hidden.height(), designed + room);
    EXPECT_EQ(ReadSetting(settings, setting::QueueView), "1");
    EXPECT_FALSE(Controls(hidden).queueFrame->isHidden());
    Controls(hidden).viewQueueAction->trigger();
    EXPECT_EQ(hidden.height(), designed);
    EXPECT_EQ(ReadSetting(settings, setting::QueueView), "0");

    // Only the stored value "1" shows the panel; "2" and "x" load as hidden.
    for (const char* stored : {"1", "2", "x"}) {
        WriteSetting(settings, setting::QueueView, stored);
        SendoraMainWindow& w = Load();
        const bool shown = std::string(stored) == "1";
        EXPECT_EQ(w.height(), designed + (shown ? room : 0)) << stored;
        EXPECT_EQ(Controls(w).queueFrame->isHidden(), !shown) << stored;
        EXPECT_EQ(Controls(w).viewQueueAction->isChecked(), shown) << stored;
    }
}

TEST_F(WindowTest, TheQueuePanelShowsWholeRows) {
    WriteCentres({Centre("Cellnet UK")});
    WriteSetting(settings, setting::QueueView, "1");
    SendoraMainWindow& w = Load();
    w.show();
    // Five messages are queued, more than kQueueRows, and each text is long enough to bring up the
    // scroll bar under the list, which must not cut a row.
    for (int i = 0; i < 5; ++i) {
        Controls(w).areaCodeEdit->setText("020");
        Controls(w).numberEdit->setText("1234");
        Controls(w).messageBox->setPlainText(
            "A message long enough to need the scroll bar under the queue: " + QString::number(i) + QString(60, 'x'));
        Controls(w).queueAction->trigger();
    }
    ASSERT_EQ(Controls(w).queueList->count(), 5);
    // Lets the layout settle before the row and viewport heights are measured.
    QApplication::processEvents();
    const int row = Controls(w).queueList->sizeHintForRow(0);
    const int shownHeight = Controls(w).queueList->viewport()->height();
    // The viewport must be exactly kQueueRows row heights tall, so no row is partly shown.
    EXPECT_EQ(shownHeight, SendoraMainWindow::kQueueRows * row) << "row " << row;
    for (int i = 0; i < SendoraMainWindow::kQueueRows; ++i) {
        const QRect r = Controls(w).queueList->visualItemRect(Controls(w).queueList->item(i));
        EXPECT_TRUE(r.top() >= 0 && r.bottom() < shownHeight) << "row " << i << " shown whole";
    }
}

TEST_F(WindowTest, TheInputBoxShowsItsWholeTitle) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    const QString title = "Add A New Group Name";
    int width = 0;
    // The timer is posted before AskText blocks. It fires inside the dialog's own event loop,
    // records the dialog's width and rejects it, so AskText returns with no text.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        width = box->width();
        static_cast<QDialog*>(box)->reject();
    });
    DesktopDialogs desktop;
    EXPECT_FALSE(desktop.AskText(&w, title, "Enter the new Group Name", {}));
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The width must fit the title in the bold application font plus kTitleBarFurniture.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + kTitleBarFurniture);
}

TEST_F(WindowTest, TypingFiltersAndCounter) {
    // The centre's limit is 5 characters, so a few key presses fill the message box.
    WriteCentres({Centre("Cellnet UK", "5")});
    SendoraMainWindow& w = Load();
    w.show();
    QTest::keyClicks(Controls(w).messageBox, "ab");
    QTest::keyClick(Controls(w).messageBox, Qt::Key_Return);
    QTest::keyClick(Controls(w).messageBox, Qt::Key_Enter);
    QTest::keyClicks(Controls(w).messageBox, "cdefg");
    // Return and Enter are dropped, and typing stops at the limit: "ab" then "cdefg" gives
    // "abcde".
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "abcde");
    EXPECT_EQ(Controls(w).charCountLabel->text(), "5");
    // Insert Text File is disabled while the box is full and enabled again once Backspace frees a
    // character.
    EXPECT_FALSE(Controls(w).insertTextFileAction->isEnabled());
    QTest::keyClick(Controls(w).messageBox, Qt::Key_Backspace);
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "abcd");
    EXPECT_TRUE(Controls(w).insertTextFileAction->isEnabled());

    for (QLineEdit* box : {Controls(w).countryCodeEdit, Controls(w).areaCodeEdit, Controls(w).numberEdit}) {
        box->clear();
        QTest::keyClicks(box, "a1+b2 -");
        // Only digits and "+" are kept, so "a1+b2 -" becomes "1+2".
        EXPECT_EQ(box->text(), "1+2") << box->objectName().toStdString();
    }
    Controls(w).statusEdit->setText("Status");
    QTest::keyClicks(Controls(w).statusEdit, "xy");
    QTest::keyClick(Controls(w).statusEdit, Qt::Key_Backspace);
    // The status box ignores typing, Backspace included.
    EXPECT_EQ(Controls(w).statusEdit->text(), "Status");

    WriteCentres({Centre("A"), Centre("B")});
    SendoraMainWindow& two = Load();
    two.show();
    QTest::keyClicks(Controls(two).centreCombo, "b");
    // Typing "b" in the centre combo does not move the selection to "B".
    EXPECT_EQ(Controls(two).centreCombo->currentIndex(), 0);
}

// The country list is chosen from, never typed in: a typed letter changes
// neither the country nor the code.
TEST_F(WindowTest, TypingInTheCountryListChangesNothing) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    w.show();
    Controls(w).countryCodeEdit->setText("44");
    const int before = Controls(w).countryCombo->currentIndex();
    for (const char* typed : {"u", "U", "g", "9"}) {
        QTest::keyClicks(Controls(w).countryCombo, typed);
        EXPECT_EQ(Controls(w).countryCombo->currentIndex(), before) << typed;
        EXPECT_EQ(Controls(w).countryCodeEdit->text(), "44") << typed;
    }
    // Choosing from the list still sets the code.
    const int uganda = Controls(w).countryCombo->findText("Uganda");
    ASSERT_GE(uganda, 0);
    Controls(w).countryCombo->setCurrentIndex(uganda);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act as a user's
    // choice; the window's handler then fills in the code.
    emit Controls(w).countryCombo->activated(uganda);
    EXPECT_EQ(Controls(w).countryCodeEdit->text(), "256");
}

// The monitors show the line's bytes as Windows-1252 characters.
TEST_F(WindowTest, MonitorsShowWindows1252Characters) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    WindowEngineView view(w);
    // The literal is split into adjacent pieces because a C++ hex escape would otherwise take the
    // following digit into itself. The text "<13>" is passed through unchanged.
    view.ShowMonitors(
        "caf\xE9 \xA3"
        "5 \x80<13>",
        ".... ... .\x9C");
    // The expected text is written as UTF-8, the form QString::fromUtf8 needs, for the same
    // characters that the Windows-1252 bytes stand for.
    EXPECT_EQ(Controls(w).receivedMonitor->toPlainText(), QString::fromUtf8("caf\xC3\xA9 \xC2\xA3"
                                                                            "5 \xE2\x82\xAC<13>"));
    EXPECT_EQ(Controls(w).sentMonitor->toPlainText(), QString::fromUtf8(".... ... .\xC5\x93"));
}

TEST_F(WindowTest, InsertTextFileAppendsPrintableCharactersUpToTheLimit) {
    WriteCentres({Centre("Cellnet UK", "6")});
    const QString file = dir.filePath("in.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds two lines ending in CR LF. With a limit of 6, the first insert gives "ab cd"
    // (5 characters) and the second has room for only one more character.
    f.write("ab\r\ncd\r\n");
    f.close();
    SendoraMainWindow& w = Load();
    dialogs.fileToOpen = file;
    Controls(w).insertTextFileAction->trigger();
    // The line break between the lines is a blank; the one at the end adds nothing.
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "ab cd");
    EXPECT_TRUE(dialogs.shown.empty());
    Controls(w).insertTextFileAction->trigger();
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "ab cda");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The cut insert reports the limit, and the now-full box disables the action.
    EXPECT_EQ(dialogs.shown[0].text, "Too many characters for the selected SMSC. File truncated to 6");
    EXPECT_FALSE(Controls(w).insertTextFileAction->isEnabled());

    // A cancelled dialog and a missing file change nothing.
    Controls(w).messageBox->setPlainText("x");
    // An empty file name acts as a cancelled dialog.
    dialogs.fileToOpen.clear();
    Controls(w).insertTextFileAction->trigger();
    dialogs.fileToOpen = dir.filePath("missing.txt");
    Controls(w).insertTextFileAction->trigger();
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "x");
}

}  // namespace

namespace {

TEST_F(WindowTest, ToolbarButtonsShowTheirPicturesAndRunTheirCommands) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    w.show();
    ToolbarWidget& bar = *Controls(w).toolbar;
    // These are fixed pixel positions: the Directory button sits at (68,5), and the centre combo
    // sits 6 px from the bar's right edge at y 4.
    EXPECT_EQ(bar.button(ToolbarCommand::Directory)->pos(), QPoint(68, 5));
    EXPECT_EQ(Controls(w).centreCombo->pos().x(), bar.width() - Controls(w).centreCombo->width() - 6);
    EXPECT_EQ(Controls(w).centreCombo->pos().y(), 4);
    EXPECT_EQ(bar.button(ToolbarCommand::Directory)->toolTip(), "Telephone Directory");
    EXPECT_FALSE(bar.button(ToolbarCommand::Stop)->isEnabled()) << "Stop is disabled at start";

    ToolbarButton* help = bar.button(ToolbarCommand::Help);
    QTest::mouseMove(help, QPoint(10, 10));
    // The picture follows the mouse: Hovered on entry, Pressed while the button is held, Normal
    // after release.
    EXPECT_EQ(bar.hover().Picture(4), ToolbarPicture::Hovered);
    QTest::mousePress(help, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(bar.hover().Picture(4), ToolbarPicture::Pressed);
    QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(bar.hover().Picture(4), ToolbarPicture::Normal);
    EXPECT_TRUE(dialogs.shown.empty()) << "Help opened the bundled help";

    // Send with nothing to send: the message box check answers.
    QTest::mouseClick(bar.button(ToolbarCommand::Send), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Please Enter Some Text For Your Message");

    // Resizing keeps the centre list at the right end.
    w.resize(w.width() + 100, w.height());
    QApplication::processEvents();
    // After the resize the combo is placed again against the bar's new right edge.
    EXPECT_EQ(Controls(w).centreCombo->pos().x(), bar.width() - Controls(w).centreCombo->width() - 6);
}

}  // namespace

TEST_F(WindowTest, MainWindowShowsTheProgramsOwnIcon) {
    SendoraMainWindow& w = Load();
    const QImage own = ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(own.isNull());
    // The window's icon and ProgramIcon are compared as 32 by 32 images, pixel for pixel.
    EXPECT_EQ(w.windowIcon().pixmap(32, 32).toImage(), own);
}

namespace {

// Every text box that takes a paste reads the clipboard's text itself (the
// toolkit's own paste can crash once the clipboard's owner has quit).
TEST_F(WindowTest, EveryTextBoxThatTakesAPastePastesTheClipboardsText) {
    SendoraMainWindow& w = Load();
    int editable = 0;
    // All plain text boxes are scanned, read-only ones such as the monitors are skipped, and
    // exactly one editable box must remain, of the paste-safe type.
    for (QPlainTextEdit* box : w.findChildren<QPlainTextEdit*>()) {
        if (box->isReadOnly()) continue;
        ++editable;
        EXPECT_NE(dynamic_cast<PasteSafeTextEdit*>(box), nullptr) << box->objectName().toStdString();
    }
    EXPECT_EQ(editable, 1);
}

// Text that comes in by a paste or a drop obeys the typing rules: the number
// boxes keep digits and "+", the message box takes no line breaks and stops
// at the centre's length.
TEST_F(WindowTest, PastedAndDroppedTextObeysTheTypingRules) {
    WriteCentres({Centre("Cellnet UK", "160")});
    SendoraMainWindow& w = Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A drag is imitated by sending enter, move and drop events in that order, as a real drag
    // delivers them. sendEvent is synchronous, so the stack-held mime data outlives every event.
    auto drop = [](QWidget* target, const QString& text) {
        QMimeData data;
        data.setText(text);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    };
    // Runs pending events, then returns the last text shown to the user and clears the list, so
    // each check sees only what the latest action said.
    auto told = [&] {
        QApplication::processEvents();
        QString text = dialogs.shown.empty() ? QString() : dialogs.shown.back().text;
        dialogs.shown.clear();
        return text.toStdString();
    };
    for (QLineEdit* box : {Controls(w).countryCodeEdit, Controls(w).areaCodeEdit, Controls(w).numberEdit}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->clear();
        box->setFocus();
        // Letters would run the digits on either side together: refused whole, with a word.
        QGuiApplication::clipboard()->setText("ab+12 c");
        box->paste();  // as Ctrl+V, the middle button and the context menu do
        EXPECT_EQ(box->text(), "");
        // rfind at position 0 tests that the message starts with this text.
        EXPECT_EQ(told().rfind("The pasted text \"ab+12 c\" was not pasted", 0), 0u);
        QGuiApplication::clipboard()->setText("+12 3");
        box->paste();
        // Blanks are dropped from a valid paste, and a second paste appends, giving "+123+123".
        EXPECT_EQ(box->text(), "+123");
        box->paste();
        EXPECT_EQ(box->text(), "+123+123");
        EXPECT_EQ(told(), "");
        box->clear();
        // A dropped text follows the same rules as a paste: letters refuse it, and blanks and "-"
        // are dropped.
        drop(box, "x9 8-7");
        EXPECT_EQ(box->text(), "");
        EXPECT_NE(told().find("was not pasted"), std::string::npos);
        drop(box, "9 8-7");
        EXPECT_EQ(box->text(), "987");
        EXPECT_EQ(told(), "");
    }

    Controls(w).messageBox->setFocus();
    Controls(w).messageBox->setPlainText("Hi ");
    Controls(w).messageBox->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText("one\r\ntwo\nthree" + QString(400, 'x'));
    Controls(w).messageBox->paste();
    // Line breaks become single blanks, so the paste is "one two three" (13 characters) plus 400
    // x's, 413 in all. "Hi " leaves 157 places, so 144 x's fit and 413 - 157 = 256 are left out.
    const QString expected = "Hi one two three" + QString(160 - 16, 'x');
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), expected);
    EXPECT_EQ(Controls(w).charCountLabel->text(), "160");
    // The user hears how much was left out: "one two three" and 400 letters, 157 of them taken.
    EXPECT_EQ(told(),
              "The pasted text did not fit: its last 256 characters were left out, as a message for the selected "
              "SMSC can have at most 160 characters.");
    Controls(w).messageBox->paste();
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), expected) << "no room is left";
    // With the box full, the whole 413-character paste is left out and reported.
    EXPECT_NE(told().find("its last 413 characters were left out"), std::string::npos);
    // A selection makes room for what replaces it.
    Controls(w).messageBox->selectAll();
    QGuiApplication::clipboard()->setText(QString(400, 'y'));
    Controls(w).messageBox->paste();
    // The selection frees all 160 places, so 160 of the 400 y's are taken.
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), QString(160, 'y'));
    Controls(w).messageBox->clear();
    // Drops into a plain text box go to its viewport. "a\nb" plus 300 z's is 303 characters; 160
    // fit, so 143 are left out.
    drop(Controls(w).messageBox->viewport(), "a\nb" + QString(300, 'z'));
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "a b" + QString(157, 'z'));
    EXPECT_NE(told().find("its last 143 characters were left out"), std::string::npos);
    // Text that fits says nothing.
    Controls(w).messageBox->clear();
    QGuiApplication::clipboard()->setText("short");
    Controls(w).messageBox->paste();
    EXPECT_EQ(told(), "");
}

// A queued message taken back into the fields for editing, then Send All
// with another message queued: both are sent (against centre-sim on a
// pseudo-terminal, real time).
TEST_F(WindowTest, AnEditedMessageSurvivesSendAll) {
    CentreSimProcess sim;
    const QString link = StartCentreSim(sim);
    ASSERT_FALSE(link.isEmpty());
    lineSettings->setModems({{"Simulated modem", link.toStdString(), "ATE0V1", {}}});
    WriteCentres({Centre("Cellnet UK")});
    CallTimings quick;
    quick.sendTimer = 200;
    SendoraMainWindow& w = Load({}, quick);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Both messages go to the same number, so the queue holds two entries before the edit.
    for (const char* text : {"to be edited", "the other one"}) {
        Controls(w).messageBox->setPlainText(text);
        Controls(w).areaCodeEdit->setText("020");
        Controls(w).numberEdit->setText("7946");
        Controls(w).queueAction->trigger();
    }
    ASSERT_EQ(Controls(w).queueList->count(), 2);
    Controls(w).queueList->setCurrentRow(0);
    // Edit from the list's context menu.
    emit Controls(w).queueList->customContextMenuRequested(QPoint(4, 4));
    ASSERT_TRUE(Controls(w).editQueuedAction->isEnabled());
    Controls(w).editQueuedAction->trigger();
    Controls(w).queueMenu->close();
    ASSERT_EQ(Controls(w).messageBox->toPlainText(), "to be edited");
    ASSERT_EQ(Controls(w).queueList->count(), 1);
    Controls(w).messageBox->moveCursor(QTextCursor::End);
    QTest::keyClicks(Controls(w).messageBox, ", now edited");

    Controls(w).sendAction->trigger();
    // gtest reads the streamed message only on failure, so dialogs.shown[0] is read only when the
    // list is not empty.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
    auto sent = [&] {
        int n = 0;
        for (const std::string& f : OutboxFiles())
            n += f.find("Status: \tMessage Sent Successfully") != std::string::npos;
        return n;
    };
    // The wait runs until two Outbox files report success and the engine has stopped sending, for
    // up to 60 s.
    ASSERT_TRUE(RunEventsUntil([&] { return sent() == 2 && !program->engine().Sending(); }, 60000))
        << Controls(w).statusEdit->text().toStdString();
    const auto files = OutboxFiles();
    ASSERT_EQ(files.size(), 2u);
    // The two files are searched together, so the check does not depend on their order.
    EXPECT_NE((files[0] + files[1]).find("to be edited, now edited"), std::string::npos);
    EXPECT_NE((files[0] + files[1]).find("the other one"), std::string::npos);

    program.reset();
    sim.Stop();
}

}  // namespace

// Every Tab stop of the main window shows where the focus is: each one looks
// different with the focus than without it. The queue list is a Tab stop
// while it holds messages.
TEST_F(WindowTest, EveryTabStopShowsTheFocus) {
    WriteCentres({Centre("Cellnet UK")});
    WriteSetting(settings, setting::QueueView, "1");
    SendoraMainWindow& w = Load();
    w.ShowMonitors("received", "sent");
    Controls(w).telephonyLog->setPlainText("1 lineInitialize");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const int flash = QApplication::cursorFlashTime();
    // A cursor that does not blink makes two grabs of the same focus state match pixel for pixel;
    // the old flash time is restored at the end.
    QApplication::setCursorFlashTime(0);  // a text cursor that does not blink

    // Rounds the chain with Tab from the message box; gives the stops that
    // look the same without the focus, and whether the queue list was one.
    const auto roundTheChain = [&](bool& queueListIsAStop) {
        Controls(w).messageBox->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        std::vector<QWidget*> stops;
        std::vector<QImage> focused;
        // Tabs from the message box, keeping each focused widget and its picture, until the focus
        // comes back to the first. A repeat of any other widget means the chain loops without
        // returning and fails the test.
        for (;;) {
            QWidget* at = QApplication::focusWidget();
            if (!at || (!stops.empty() && at == stops.front())) break;
            if (std::find(stops.begin(), stops.end(), at) != stops.end()) {
                ADD_FAILURE() << "Tab goes round without coming back: " << at->objectName().toStdString();
                break;
            }
            stops.push_back(at);
            focused.push_back(at->grab().toImage());
            QTest::keyClick(at, Qt::Key_Tab);
            QApplication::processEvents();
        }
        EXPECT_GE(stops.size(), 9u);
        queueListIsAStop = std::find(stops.begin(), stops.end(), Controls(w).queueList) != stops.end();
        // Each stop again while the focus is on the next one.
        QStringList unseen;
        for (size_t i = 0; i < stops.size(); ++i) {
            // Giving the focus to the next stop takes it from stop i, whose picture without the
            // focus is then compared with the one taken while it had the focus; equal pictures
            // mean it showed no focus.
            stops[(i + 1) % stops.size()]->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (stops[i]->grab().toImage() == focused[i])
                unseen << stops[i]->objectName() + " (" + stops[i]->metaObject()->className() + ")";
        }
        return unseen.join(", ").toStdString();
    };
    bool queueListIsAStop = true;
    EXPECT_EQ(roundTheChain(queueListIsAStop), "");
    // With the list empty, the queue list is no stop.
    EXPECT_FALSE(queueListIsAStop) << "an empty list has nothing to go to";

    Controls(w).messageBox->setPlainText("Hello");
    Controls(w).areaCodeEdit->setText("0161");
    Controls(w).numberEdit->setText("496000");
    // Queuing one message makes the list a Tab stop. The message box gets new text so it is not
    // empty for the second round.
    Controls(w).queueAction->trigger();
    ASSERT_EQ(Controls(w).queueList->count(), 1);
    Controls(w).messageBox->setPlainText("Hello again");
    EXPECT_EQ(roundTheChain(queueListIsAStop), "");
    EXPECT_TRUE(queueListIsAStop);
    QApplication::setCursorFlashTime(flash);
}
