// Deleting service centres, the closing question and the command line,
// through the main window.
#include "UiTestSupport.h"
#include "sendora/app/LineDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>
#include <utility>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> CentreNames(const DataPaths& paths, PasswordProtector& protector) {
    std::vector<std::string> names;
    for (const ProviderRecord& p : LoadProviders(paths, protector).records) names.push_back(p.name);
    return names;
}

QueuedMessage Message(int32_t number, const std::string& centre, int32_t index) {
    QueuedMessage m;
    m.countryCode = "44";
    m.areaCode = "07700";
    m.number = "900" + std::to_string(number);
    m.text = "text " + std::to_string(number);
    m.messageNumber = number;
    m.centreName = centre;
    m.centreIndex = index;
    return m;
}

// Counts what the window tells the sending about.
struct CountingSend final : SendController {
    int32_t notSent = 0;
    void Arm() override {}
    void Stop() override {}
    bool CallInProgress() const override { return false; }
    void SetLimits(int16_t, int16_t) override {}
    void Shutdown() override {}
    void CountNotSent(int32_t messages) override { notSent += messages; }
};

TEST_F(WindowTest, DeleteOfTheLastCentreIsRefused) {
    WriteCentres({Centre("Only")});
    SendoraMainWindow& w = Load();
    const auto before = FileBytes(paths.Providers());
    std::filesystem::remove(paths.Providers());
    Controls(w).deleteCentreAction->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "You must leave at least one service provider");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
    EXPECT_FALSE(std::filesystem::exists(paths.Providers())) << "the file is not written";
    EXPECT_EQ(Controls(w).centreCombo->count(), 1);
}

TEST_F(WindowTest, DeleteAnsweredNoWritesTheFileAgainUnchanged) {
    WriteCentres({Centre("A"), Centre("B"), Centre("C")});
    SendoraMainWindow& w = Load();
    Controls(w).centreCombo->setCurrentIndex(1);
    std::filesystem::remove(paths.Providers());
    dialogs.answers = {false};
    Controls(w).deleteCentreAction->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Are you certain you wish to delete B");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::None);
    EXPECT_EQ(CentreNames(paths, protector), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Controls(w).centreCombo->currentIndex(), 1);
}

TEST_F(WindowTest, ADeletedCentreIsNoLongerAnyonesOwnCentreNorTheDefault) {
    WriteCentres({Centre("A", "100"), Centre("B", "101"), Centre("C", "102")});
    WriteDirectory({{"Ann", "44", "020", "1", "B"}, {"Bob", "44", "020", "2", "C"}, {"Cy", "44", "020", "3", "B"}});
    settings.Set("SMSC", "Default", "B");
    SendoraMainWindow& w = Load();
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "B");
    dialogs.answers = {true};
    Controls(w).deleteCentreAction->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text.toStdString(),
              "These directory entries used B as their own Service Centre and no longer have one: Ann, Cy"
              "\r\n\r\nB was the default Service Centre. " +
                  std::string(sendora::data::kNoDefaultCentre));
    EXPECT_EQ(dialogs.shown[1].icon, BoxIcon::Information);
    const std::vector<DirectoryEntry> expected = {
        {"Ann", "44", "020", "1", ""}, {"Bob", "44", "020", "2", "C"}, {"Cy", "44", "020", "3", ""}};
    EXPECT_EQ(LoadPhoneDirectory(paths).records, expected);
    EXPECT_EQ(w.Document().PhoneDirectory(), expected);
    EXPECT_EQ(ReadDefaultCentreName(settings), "") << "no centre is the default until the user chooses one";

    // A centre that was nobody's: nothing to tell.
    dialogs.shown.clear();
    Controls(w).centreCombo->setCurrentIndex(0);
    dialogs.answers = {true};
    Controls(w).deleteCentreAction->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1u) << "only the question";
    EXPECT_EQ(ReadDefaultCentreName(settings), "");
}

// With the nameless record an empty centres file gives: the window tells
// plainly that no centre is the default now, and after every delete it
// shows the default centre, else the first one with a name.
TEST_F(WindowTest, AfterADeleteTheWindowShowsTheDefaultOrTheFirstNamedCentre) {
    WriteCentres(
        {ProviderRecord{}, Centre("Pagenet", "300"), Centre("Vodafone UK", "160"), Centre("Orange UK", "140")});
    settings.Set("SMSC", "Default", "Pagenet");
    SendoraMainWindow& w = Load();
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "Pagenet");

    // Not the default: the window goes back to the default.
    Controls(w).centreCombo->setCurrentIndex(2);
    ASSERT_EQ(Controls(w).charLimitLabel->text(), "/160");
    dialogs.answers = {true};
    Controls(w).deleteCentreAction->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u) << "only the question";
    EXPECT_EQ(Controls(w).centreCombo->currentText().toStdString(), "Pagenet");
    EXPECT_EQ(Controls(w).charLimitLabel->text().toStdString(), "/300");

    // The default: none is the default now, and the window shows the first named centre.
    dialogs.shown.clear();
    dialogs.answers = {true};
    Controls(w).deleteCentreAction->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text.toStdString(),
              "Pagenet was the default Service Centre. " + std::string(sendora::data::kNoDefaultCentre));
    EXPECT_EQ(ReadDefaultCentreName(settings), "");
    EXPECT_EQ(Controls(w).centreCombo->currentText().toStdString(), "Orange UK");
    EXPECT_EQ(Controls(w).charLimitLabel->text().toStdString(), "/140");
    EXPECT_EQ(CentreNames(paths, protector), (std::vector<std::string>{"", "Orange UK"}));

    // So it opens, too.
    SendoraMainWindow& again = Load();
    EXPECT_EQ(Controls(again).centreCombo->currentText().toStdString(), "Orange UK");
}

TEST_F(WindowTest, DeleteKeepsQueuedMessagesOnTheirOwnCentre) {
    WriteCentres({Centre("A", "100"), Centre("B", "101"), Centre("C", "102")});
    SendoraMainWindow& w = Load();
    // Taken for sending before the delete: one for C (index 2) and one for B.
    w.Document().Queue().SendQueue() = {Message(1, "B", 1), Message(2, "C", 2)};
    CountingSend send;
    w.setSendController(&send);
    // Still pending: one for C.
    Controls(w).messageBox->setPlainText("pending for C");
    Controls(w).centreCombo->setCurrentIndex(2);
    Controls(w).areaCodeEdit->setText("020");
    Controls(w).numberEdit->setText("1234");
    Controls(w).queueAction->trigger();
    ASSERT_EQ(w.Document().Queue().Pending().size(), 1u);

    Controls(w).centreCombo->setCurrentIndex(1);
    dialogs.answers = {true};
    Controls(w).deleteCentreAction->trigger();

    EXPECT_EQ(CentreNames(paths, protector), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Controls(w).centreCombo->count(), 2);
    EXPECT_EQ(Controls(w).centreCombo->currentIndex(), 0);
    EXPECT_EQ(Controls(w).charLimitLabel->text(), "/100");
    // The message for C now points at C's new place; the one for B is recorded, not sent elsewhere.
    ASSERT_EQ(w.Document().Queue().SendQueue().size(), 1u);
    EXPECT_EQ(w.Document().Queue().SendQueue()[0].messageNumber, 2);
    EXPECT_EQ(w.Document().Providers()[static_cast<size_t>(w.Document().Queue().SendQueue()[0].centreIndex)].name, "C");
    const auto files = OutboxFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("Status: \tSMSC Details not Found"), std::string::npos);
    EXPECT_NE(files[0].find("text 1"), std::string::npos);
    EXPECT_EQ(send.notSent, 1) << "the end of the run counts it as not sent";
    // The pending message is looked up by name when it is taken.
    ASSERT_TRUE(w.Document().Queue().TakePendingForSending());
    ASSERT_EQ(w.Document().Queue().SendQueue().size(), 2u);
    for (const QueuedMessage& m : w.Document().Queue().SendQueue())
        EXPECT_EQ(w.Document().Providers()[static_cast<size_t>(m.centreIndex)].name, "C");
    w.setSendController(nullptr);
}

TEST_F(WindowTest, ClosingCountsBothQueuesAndRecordsWhatItDrops) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    w.show();
    w.Document().Queue().SendQueue() = {Message(1, "Cellnet UK", 0), Message(2, "Cellnet UK", 0)};

    dialogs.answers = {false};
    EXPECT_FALSE(w.close());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "There are still SMS Messages waiting in the Queue.\r\n\r\n"
              "If you exit now your messages will be lost.\r\n\r\nDo you still wish to exit?");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Document().Queue().SendQueue().size(), 2u);
    EXPECT_TRUE(OutboxFiles().empty());

    Controls(w).messageBox->setPlainText("third");
    Controls(w).areaCodeEdit->setText("020");
    Controls(w).numberEdit->setText("1234");
    Controls(w).queueAction->trigger();
    dialogs.answers = {true};
    EXPECT_TRUE(w.close());
    const auto files = OutboxFiles();
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& f : files) {
        EXPECT_NE(f.find("Status: \tAborted - Program Closed"), std::string::npos) << f;
        EXPECT_NE(f.find("Using: \tCellnet UK SMSC"), std::string::npos) << f;
        EXPECT_EQ(f.find("pw-"), std::string::npos) << "no password in an outcome file";
    }
    EXPECT_TRUE(w.Document().Queue().Pending().empty());
    EXPECT_TRUE(w.Document().Queue().SendQueue().empty());
    EXPECT_TRUE(settings.Get("Settings", "MainLeft").has_value());
}

TEST_F(WindowTest, ClosingWithEmptyQueuesAsksNothingAndKeepsThePosition) {
    WriteCentres({Centre("Cellnet UK")});
    WriteSetting(settings, setting::MainLeft, "1234.5");
    WriteSetting(settings, setting::MainTop, "777");
    SendoraMainWindow& w = Load();
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ReadMainLeft(settings), 1234.5f);
    EXPECT_EQ(ReadMainTop(settings), 777.0f);
}

// The window reopens where it was closed: five starts and exits leave it
// where it was, and one that was moved opens where it was left. The frame
// around it (the platform's) does not count.
TEST_F(WindowTest, TheWindowReopensWhereItWasClosed) {
    WriteCentres({Centre("Cellnet UK")});
    WriteSetting(settings, setting::MainLeft, "1500");
    WriteSetting(settings, setting::MainTop, "2250");
    const auto startAndExit = [&](std::optional<QPoint> moveTo) {
        SendoraMainWindow& w = Load();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        const std::pair<int, int> at(w.geometry().x(), w.geometry().y());
        if (moveTo) w.setGeometry(QRect(*moveTo, w.size()));
        EXPECT_TRUE(w.close());
        return at;
    };
    for (int start = 1; start <= 5; ++start) {
        EXPECT_EQ(startAndExit(std::nullopt), std::make_pair(100, 150)) << "start " << start;
        EXPECT_EQ(ReadMainLeft(settings), 1500.0f) << "start " << start;
        EXPECT_EQ(ReadMainTop(settings), 2250.0f) << "start " << start;
    }
    startAndExit(QPoint(300, 40));
    EXPECT_EQ(ReadMainLeft(settings), 4500.0f);
    EXPECT_EQ(ReadMainTop(settings), 600.0f);
    EXPECT_EQ(startAndExit(std::nullopt), std::make_pair(300, 40));
}

// A place stored on a larger screen (or beyond every screen) that would
// leave most of the window off the screen: the window opens wholly on it,
// and that is where it is stored when it closes.
TEST_F(WindowTest, AWindowStoredOffTheScreenOpensWhollyOnIt) {
    WriteCentres({Centre("Cellnet UK")});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint places[] = {
        screen.bottomRight() - QPoint(60, 20),            // only a corner would show
        QPoint(2 * screen.width(), 2 * screen.height()),  // far beyond
        screen.topLeft() - QPoint(screen.width(), 400),   // above and left of it
    };
    for (const QPoint& stored : places) {
        SCOPED_TRACE(stored.x());
        WriteSetting(settings, setting::MainLeft, std::to_string(stored.x() * 15));
        WriteSetting(settings, setting::MainTop, std::to_string(stored.y() * 15));
        SendoraMainWindow& w = Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(w.frameGeometry()))
            << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.frameGeometry().width() << "x"
            << w.frameGeometry().height();
        const QPoint at = w.geometry().topLeft();
        EXPECT_TRUE(w.close());
        EXPECT_EQ(ReadMainLeft(settings), static_cast<float>(at.x() * 15));
        EXPECT_EQ(ReadMainTop(settings), static_cast<float>(at.y() * 15));
    }
}

struct CommandLineCase {
    const char* name;
    const char* line;
    bool armed;  // the run ends by itself
    size_t pending;
    const char* status;
    const char* outcome;  // in the one outcome file, or nullptr for none
    int exitStatus;       // as it stands after loading
};

class CommandLineTest : public WindowTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, QueuesForTheDirectoryEntry) {
    const CommandLineCase& c = GetParam();
    WriteCentres({Centre("Cellnet UK"), Centre("Other")});
    WriteDirectory({{"Office", "44", "020", "7946", "Other"}});
    SendoraMainWindow& w = Load(c.line);
    EXPECT_EQ(w.commandLineExit().Armed(), c.armed);
    EXPECT_EQ(w.commandLineExit().ExitStatus(), c.exitStatus);
    ASSERT_EQ(w.Document().Queue().Pending().size(), c.pending);
    EXPECT_EQ(Controls(w).statusEdit->text().toStdString(), c.status);
    const auto files = OutboxFiles();
    if (c.outcome) {
        ASSERT_EQ(files.size(), 1u);
        EXPECT_NE(files[0].find(c.outcome), std::string::npos) << files[0];
    } else {
        EXPECT_TRUE(files.empty());
    }
    if (c.pending == 1) {
        const QueuedMessage& m = w.Document().Queue().Pending()[0];
        EXPECT_EQ(m.centreName, "Other");
        EXPECT_EQ(m.number, "7946");
        EXPECT_EQ(m.text, "Meeting moved to 3pm");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"KnownName", "Office  Meeting\tmoved to 3pm", true, 1, "Waiting to Send  ", nullptr, 0},
        CommandLineCase{"ControlCharactersDropped", "Office Meeting\r\n moved to\x01 3pm", true, 1, "Waiting to Send  ",
                        nullptr, 0},
        // Words that cannot be queued end the run, which fails.
        CommandLineCase{"UnknownNameEndsTheRunFailed", "Nobody hello", true, 0, "Name Not in Telephone Directory  ",
                        "Status: \tAborted - Nobody is Not in Telephone Directory", 1},
        // Nobody watches a command line: the refusal shows in the status box
        // and in the outcome, not in a box.
        CommandLineCase{"NameOnlyIsRefusedAndFails", "Office", true, 0, "Please Enter Some Text For Your Message",
                        "Status: \tAborted - Please Enter Some Text For Your Message", 1},
        CommandLineCase{"EmptyLineIsInteractive", "", false, 0, "", nullptr, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(WindowTest, HandOverQueuesTheWordsOfALaterStartAndKeepsTheUsersText) {
    WriteCentres({Centre("Cellnet UK")});
    WriteDirectory({{"Office", "44", "020", "7946", ""}});
    SendoraMainWindow& w = Load();
    Controls(w).messageBox->setPlainText("my draft");
    Controls(w).areaCodeEdit->setText("0161");
    Controls(w).numberEdit->setText("496000");
    const HandOverTaken taken = w.HandOver("Office hello there");
    EXPECT_EQ(taken.failure, std::nullopt);
    ASSERT_EQ(w.Document().Queue().Pending().size(), 1u);
    EXPECT_EQ(taken.message, w.Document().Queue().Pending()[0].messageNumber) << "the later start waits for it";
    EXPECT_EQ(w.Document().Queue().Pending()[0].text, "hello there");
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "my draft");
    EXPECT_EQ(Controls(w).statusEdit->text(), "Waiting to Send  ");
    EXPECT_FALSE(w.commandLineExit().Armed()) << "the running copy stays open";

    // The call shows the message it sends in the fields; when it ends, the
    // draft comes back, the number too.
    for (int call = 0; call < 2; ++call) {
        w.ShowMessage(w.Document().Queue().Pending()[0]);
        EXPECT_EQ(Controls(w).messageBox->toPlainText(), "hello there");
        EXPECT_EQ(Controls(w).numberEdit->text(), "7946");
        w.ClearMessageFields();
        EXPECT_EQ(Controls(w).messageBox->toPlainText(), "my draft") << "call " << call;
        EXPECT_EQ(Controls(w).areaCodeEdit->text(), "0161");
        EXPECT_EQ(Controls(w).numberEdit->text(), "496000");
    }

    w.HandOver("Nobody hi");
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "my draft");
    const auto files = OutboxFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("Aborted - Nobody is Not in Telephone Directory"), std::string::npos);
}

// A new setup keeps its nameless first centre; the user adds a default
// centre and an entry without a centre of its own.
TEST_F(WindowTest, NamelessCentreNeverTakesACommandLineMessage) {
    WriteCentres({Centre(""), Centre("Test TAP")});
    WriteSetting(settings, setting::DefaultCentre, "Test TAP");
    WriteDirectory({{"Alice", "44", "020", "7946", ""}});
    SendoraMainWindow& w = Load("Alice Hello");
    EXPECT_EQ(Controls(w).centreCombo->currentText(), "Test TAP");
    ASSERT_EQ(w.Document().Queue().Pending().size(), 1u);
    EXPECT_EQ(w.Document().Queue().Pending()[0].centreName, "Test TAP");
    EXPECT_EQ(w.Document().Queue().Pending()[0].text, "Hello");
    EXPECT_TRUE(w.commandLineExit().Armed());
    EXPECT_TRUE(dialogs.shown.empty());

    // A later start goes through the default centre too, and is told so.
    Controls(w).centreCombo->setCurrentIndex(0);
    EXPECT_EQ(w.HandOver("Alice again").failure, std::nullopt);
    ASSERT_EQ(w.Document().Queue().Pending().size(), 2u);
    EXPECT_EQ(w.Document().Queue().Pending()[1].centreName, "Test TAP");
    EXPECT_TRUE(OutboxFiles().empty());
}

// A message that cannot be queued shows no box (nobody watches); its reason
// goes to the outcome and back to the later start.
TEST_F(WindowTest, HandOverThatCannotBeQueuedHasAnOutcomeAndSaysWhy) {
    WriteCentres({Centre(""), Centre("Short", "5")});
    // Alice has no centre of her own, Carol's is gone; no other centre
    // stands in for the default until one is set.
    WriteDirectory({{"Alice", "44", "020", "7946", ""},
                    {"Bob", "44", "020", "", "Short"},
                    {"Carol", "44", "020", "7946", "Gone"}});
    SendoraMainWindow& w = Load();
    Controls(w).centreCombo->setCurrentIndex(0);  // the nameless centre
    const std::string choose =
        " (choose one for the entry in the Telephone Directory, or make one the default with Settings, Service "
        "Centres, Edit)";
    const struct {
        const char* line;
        const char* defaultCentre;
        std::string why;
    } cases[] = {
        {"Carol Hello", "Cellnet UK",
         "Aborted - No Service Centre for Carol: its own, Gone, does not exist, nor does the default, Cellnet UK" +
             choose},
        {"Alice Hello", "Cellnet UK",
         "Aborted - No Service Centre for Alice: it has none of its own, nor does the default, Cellnet UK" + choose},
        {"Bob Hello", "Cellnet UK", "Aborted - Please Enter A Telephone Number"},
        {"Nobody Hello", "Cellnet UK", "Aborted - Nobody is Not in Telephone Directory"},
        {"Alice Hello there", "Short", "Aborted - Too many characters for the selected SMSC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteSetting(settings, setting::DefaultCentre, c.defaultCentre);
        const size_t before = OutboxFiles().size();
        const HandOverTaken taken = w.HandOver(c.line);
        EXPECT_EQ(taken.failure, QString::fromStdString(c.why));
        EXPECT_EQ(taken.message, 0);
        EXPECT_TRUE(w.Document().Queue().Pending().empty());
        const auto files = OutboxFiles();
        EXPECT_EQ(files.size(), before + 1);
        EXPECT_EQ(std::count_if(
                      files.begin(), files.end(),
                      [&](const std::string& f) { return f.find("Status: \t" + c.why + "\r\n") != std::string::npos; }),
                  1);
    }
    EXPECT_EQ(w.HandOver("Alice Hi").failure, std::nullopt);
    EXPECT_EQ(w.Document().Queue().Pending().size(), 1u);
    EXPECT_TRUE(dialogs.shown.empty());
}

// A directory too long to be read: a later start whose name is not found
// learns why, and where the file's words are kept.
TEST_F(WindowTest, HandOverToAnUnreadDirectorySaysItWasNotRead) {
    WriteCentres({Centre("Cellnet UK")});
    WriteDirectory({{"Demo", "44", "020", "7946", ""}});
    std::filesystem::resize_file(paths.Directory(), kMaxRecordFileBytes + 1);
    SendoraMainWindow& w = Load();
    const HandOverTaken taken = w.HandOver("Demo hello");
    ASSERT_TRUE(taken.failure);
    EXPECT_TRUE(taken.failure->startsWith("Aborted - Demo is Not in Telephone Directory. The telephone directory "))
        << taken.failure->toStdString();
    EXPECT_TRUE(
        taken.failure->endsWith("it is kept as " + QString::fromStdString(paths.Directory().string()) + ".unread."))
        << taken.failure->toStdString();
}

// The centres store their modem as its position in the modem list: when
// the list changes they follow their own modem, and those whose modem was
// removed have none afterwards.
TEST_F(WindowTest, RemovingAModemTakesItFromItsCentresOnly) {
    lineSettings->setModems({{"Pty modem", "/dev/null", "", {}}, {"USB", "/dev/null", "", {}}});
    std::vector<ProviderRecord> centres = {Centre("On pty"), Centre("On USB"), Centre("Also pty"), Centre("None"),
                                           Centre("Far")};
    for (auto [i, device] : {std::pair{0, "0"}, {1, "1"}, {2, "0"}, {3, ""}, {4, "7"}}) centres[i].lineDevice = device;
    WriteCentres(centres);
    SendoraMainWindow& w = Load();

    // Settings > Properties > Modems: add "Spare", remove "Pty modem", OK.
    bool handled = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ModemPropertiesDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->addModem();
        dialog->nameEdit()->setText("Spare");
        dialog->deviceEdit()->setText("/dev/null");
        dialog->list()->setCurrentRow(0);
        dialog->removeModem();
        dialog->accept();
        handled = true;
    });
    Controls(w).modemPropertiesAction->trigger();
    ASSERT_TRUE(handled);
    ASSERT_EQ(lineSettings->modems().size(), 2u);
    EXPECT_EQ(lineSettings->modems()[0].name, "USB");

    std::vector<std::string> lineDevices;
    for (const ProviderRecord& p : w.Document().Providers()) lineDevices.push_back(p.lineDevice);
    EXPECT_EQ(lineDevices, (std::vector<std::string>{"", "0", "", "", "7"}));
    // The file says the same.
    lineDevices.clear();
    for (const ProviderRecord& p : LoadProviders(paths, protector).records) lineDevices.push_back(p.lineDevice);
    EXPECT_EQ(lineDevices, (std::vector<std::string>{"", "0", "", "", "7"}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "These service centres used a modem that was removed and no longer have one: On pty, Also pty"
              "\r\n\r\nChoose a modem for each with Settings, Service Centres, Edit.");

    // Cancel changes nothing; a change that moves no centre says nothing.
    dialogs.shown.clear();
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    Controls(w).modemPropertiesAction->trigger();
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<ModemPropertiesDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->list()->setCurrentRow(1);
        dialog->removeModem();
        dialog->accept();
    });
    Controls(w).modemPropertiesAction->trigger();
    EXPECT_EQ(lineSettings->modems().size(), 1u);
    EXPECT_EQ(w.Document().Providers()[1].lineDevice, "0");
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
