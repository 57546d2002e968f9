// A main window on private folders, with message boxes answered by the test.
#pragma once

#include "sendora/app/ProgramWiring.h"
#include "sendora/app/ToolbarWidget.h"
#include "sendora/testsupport/CentreSimProcess.h"
#include "sendora/testsupport/EventLoopWait.h"
#include "sendora/testsupport/MemorySettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

namespace sendora::ui::test {

// The main window's controls, found by their object names.
struct Controls {
    explicit Controls(QWidget& w) : w_(w) {}
    template <class T>
    T* Find(const char* name) const {
        // Searches the whole child tree by object name; a missing control adds a non-fatal failure
        // and leaves a null pointer, so the remaining lookups still run.
        T* found = w_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no control named " << name;
        return found;
    }

    // Declared before the pointers because members are initialised in declaration order; the
    // initialisers below call Find, which reads this reference.
    QWidget& w_;
    QPlainTextEdit* messageBox = Find<QPlainTextEdit>("messageBox");
    QLabel* charCountLabel = Find<QLabel>("charCountLabel");
    QLabel* charLimitLabel = Find<QLabel>("charLimitLabel");
    QLineEdit* countryCodeEdit = Find<QLineEdit>("countryCodeEdit");
    QLineEdit* areaCodeEdit = Find<QLineEdit>("areaCodeEdit");
    QLineEdit* numberEdit = Find<QLineEdit>("numberEdit");
    QComboBox* countryCombo = Find<QComboBox>("countryCombo");
    QComboBox* centreCombo = Find<QComboBox>("centreCombo");
    QLineEdit* statusEdit = Find<QLineEdit>("statusEdit");
    QListWidget* queueList = Find<QListWidget>("queueList");
    QGroupBox* queueFrame = Find<QGroupBox>("queueFrame");
    QPlainTextEdit* receivedMonitor = Find<QPlainTextEdit>("receivedMonitor");
    QPlainTextEdit* sentMonitor = Find<QPlainTextEdit>("sentMonitor");
    QPlainTextEdit* telephonyLog = Find<QPlainTextEdit>("telephonyLog");
    ToolbarWidget* toolbar = Find<ToolbarWidget>("Toolbar");
    QMenu* queueMenu = Find<QMenu>("queueMenu");
    QAction* queueAction = Find<QAction>("queueAction");
    QAction* sendAction = Find<QAction>("sendAction");
    QAction* insertTextFileAction = Find<QAction>("insertTextFileAction");
    QAction* exitAction = Find<QAction>("exitAction");
    QAction* directoryAction = Find<QAction>("directoryAction");
    QAction* groupDirectoryAction = Find<QAction>("groupDirectoryAction");
    QAction* outboxAction = Find<QAction>("outboxAction");
    QAction* viewQueueAction = Find<QAction>("viewQueueAction");
    QAction* newCentreAction = Find<QAction>("newCentreAction");
    QAction* editCentreAction = Find<QAction>("editCentreAction");
    QAction* deleteCentreAction = Find<QAction>("deleteCentreAction");
    QAction* modemPropertiesAction = Find<QAction>("modemPropertiesAction");
    QAction* diallingPropertiesAction = Find<QAction>("diallingPropertiesAction");
    QAction* dialAttemptsAction = Find<QAction>("dialAttemptsAction");
    QAction* responseTimeoutAction = Find<QAction>("responseTimeoutAction");
    QAction* stopAction = Find<QAction>("stopAction");
    QAction* helpContentsAction = Find<QAction>("helpContentsAction");
    QAction* helpSearchAction = Find<QAction>("helpSearchAction");
    QAction* whatsThisAction = Find<QAction>("whatsThisAction");
    QAction* supportPageAction = Find<QAction>("supportPageAction");
    QAction* supportMailAction = Find<QAction>("supportMailAction");
    QAction* readmeAction = Find<QAction>("readmeAction");
    QAction* aboutAction = Find<QAction>("aboutAction");
    QAction* editQueuedAction = Find<QAction>("editQueuedAction");
    QAction* removeQueuedAction = Find<QAction>("removeQueuedAction");
    QAction* clearQueueAction = Find<QAction>("clearQueueAction");
    QAction* queueMenuSeparator = Find<QAction>("queueMenuSeparator");
};

// One box as the test saw it: title, text or prompt, and icon.
struct ShownBox {
    QString title, text;
    BoxIcon icon;
};

// Stands in for every user dialog: each box is recorded in shown in call order, questions and
// input boxes take their answers from queues the test fills beforehand, and links are collected,
// not opened.
class AnsweringDialogs final : public UserDialogs {
public:
    void Message(QWidget*, const QString& title, const QString& text, BoxIcon icon) override {
        shown.push_back({title, text, icon});
    }
    // Answers are used front first, one per question; with the queue empty the question is a test
    // failure and counts as No.
    bool YesNo(QWidget*, const QString& title, const QString& text, BoxIcon icon) override {
        shown.push_back({title, text, icon});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // An input box is logged with no icon; an empty queue is a failure and gives nullopt, the same
    // as Cancel.
    std::optional<QString> AskText(QWidget*, const QString& title, const QString& prompt, const QString&) override {
        shown.push_back({title, prompt, BoxIcon::None});
        if (texts.empty()) {
            ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
            return std::nullopt;
        }
        // Moves the answer out of the front slot before that slot is popped.
        const std::optional<QString> t = std::exchange(texts.front(), std::nullopt);
        texts.pop_front();
        return t;
    }
    // Returns fileToOpen whatever the caption or filter; it is empty unless the test sets it.
    QString OpenTextFile(QWidget*, const QString&, const QString&) override { return fileToOpen; }
    void OpenLink(const QString& url) override { links.push_back(url); }

    std::vector<ShownBox> shown;
    std::deque<bool> answers;
    std::deque<std::optional<QString>> texts;  // input box answers; nothing for Cancel
    QString fileToOpen;
    QStringList links;
};

// A clock on a fixed day and hour whose seconds field moves on by one at every LocalNow call, so
// successive timestamps differ.
class StepClock final : public sending::Clock {
public:
    std::tm LocalNow() override {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 0;
        t.tm_mday = 2;
        t.tm_hour = 10;
        // The counter is read for the seconds and then advanced; the minute comes from the
        // advanced value divided by 60.
        t.tm_sec = seconds++ % 60;
        t.tm_min = seconds / 60;
        return t;
    }
    int seconds = 0;
};

// QApplication keeps argc and argv for its lifetime, so they are static; the application is made
// once per process and reused by every later test.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "sendora-ui-test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// A service-centre record with the fields the window needs: line device 0, a password built from
// the name, at most 5 messages, and 160 characters unless given.
inline sending::ProviderRecord Centre(const std::string& name, const std::string& maxChars = "160") {
    sending::ProviderRecord p;
    p.name = name;
    p.password = "pw-" + name;
    p.lineDevice = "0";
    p.number = "123";
    p.maxChars = maxChars;
    p.maxMessages = "5";
    return p;
}

class WindowTest : public ::testing::Test {
protected:
    // Points the XDG folders into the temporary folder before the application is made, so Qt's
    // standard locations resolve there for every test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString p = dir.filePath(v);
            QDir().mkpath(p);
            // Owner-only rights, as the XDG rules ask of the runtime folder.
            QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(v, p.toUtf8());
        }
        EnsureApplication();
        // Sendora.ini in the temporary folder holds the line settings; tests reopen that same path
        // to check what was written.
        qsettings = std::make_unique<QSettings>(dir.filePath("Sendora.ini"), QSettings::IniFormat);
        lineSettings = std::make_unique<QtLineSettings>(*qsettings);
        paths.root = dir.filePath("data").toStdString();
        std::filesystem::create_directories(paths.root);
    }

    // The program goes first and pending events are processed while the temporary folder and the
    // fakes it was given still exist.
    void TearDown() override {
        program.reset();
        QApplication::processEvents();
    }

    void WriteCentres(const std::vector<sending::ProviderRecord>& centres) {
        ASSERT_TRUE(sending::SaveProviders(paths, centres, protector).ok());
    }
    void WriteDirectory(const std::vector<sending::DirectoryEntry>& entries) {
        ASSERT_TRUE(sending::SavePhoneDirectory(paths, entries).ok());
    }

    // Starts centre-sim (a modem and message centre on a pseudo-terminal)
    // with the extra arguments, its device linked in the test's folder; gives
    // the link's path once the device is there, or an empty text.
    QString StartCentreSim(CentreSimProcess& sim, const QStringList& extra = {}) {
        const QString link = dir.filePath("modem");
        return sim.Start(link, extra) ? link : QString();
    }

    // Any earlier program is destroyed before the next is built, so two windows never use the
    // files and fakes at once. The returned window belongs to program and lives until the next
    // Load or TearDown.
    SendoraMainWindow& Load(const QString& commandLine = {}, sending::CallTimings timings = {}) {
        program.reset();
        program = std::make_unique<Program>(ProgramEnv{paths, settings, dialogs, protector, clock, format},
                                            LineEnv{*lineSettings, devices}, timings);
        program->window().Load(commandLine);
        return program->window();
    }

    // Gives the contents of each Outbox file, not their names, sorted so the result does not
    // depend on directory order; no Outbox folder gives an empty list.
    std::vector<std::string> OutboxFiles() const {
        std::vector<std::string> out;
        if (!std::filesystem::exists(paths.Outbox())) return out;
        for (const auto& e : std::filesystem::directory_iterator(paths.Outbox())) {
            std::ifstream f(e.path(), std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    QTemporaryDir dir;
    sending::DataPaths paths;
    // In-memory store for the program's general settings, apart from the line settings kept in the
    // ini file.
    MemorySettingsStore settings;
    std::unique_ptr<QSettings> qsettings;
    std::unique_ptr<QtLineSettings> lineSettings;
    AnsweringDialogs dialogs;
    sendora::platform::PosixSerialDeviceFactory devices;
    sending::PasswordProtector protector = sending::PasswordProtector::WithKey({});
    StepClock clock;
    sending::StrftimeDateTimeFormat format;
    // Declared last so it is destroyed first, before the members it refers to.
    std::unique_ptr<Program> program;
};

}  // namespace sendora::ui::test
