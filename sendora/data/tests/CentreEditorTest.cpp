// The service-centre editor through the main window's New and Edit
// commands, on a real main window with private folders.
#include "DataUiTestSupport.h"
#include "sendora/app/LineDialogs.h"
#include "sendora/app/tests/UiTestSupport.h"
#include "sendora/data/CentreEditor.h"
#include "sendora/data/DeviceConfigDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;
namespace sp = sendora::platform;

namespace {

// The whole file as bytes, or an empty string if the file is missing.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A centre whose every field passes Save's checks.
ProviderRecord Full(const std::string& name) {
    // Centre supplies the name and the rest of the record, including the pw- password checked
    // after an edit; only the codes are added here.
    ProviderRecord p = Centre(name);
    p.countryCode = "44";
    p.areaCode = "020";
    return p;
}

// Only the speed is set, so a test can tell whose configuration a centre holds from its speed
// alone.
sp::DeviceConfig Config(uint32_t speed) {
    sp::DeviceConfig c;
    c.speed = speed;
    return c;
}

class CentreEditorTest : public WindowTest {
protected:
    // Two modems at 2400 and 19200 let a test tell which configuration was copied, and the
    // dialling location gives a new centre its country and area codes.
    void SetUp() override {
        WindowTest::SetUp();
        // Two modems, each with a configuration of its own.
        lineSettings->setModems({{"First modem", "/dev/null", "ATE0V1", sp::EncodeDeviceConfig(Config(2400))},
                                 {"Second modem", "/dev/null", "ATE0V1", sp::EncodeDeviceConfig(Config(19200))}});
        sp::DiallingLocation here;
        here.countryCode = "44";
        here.areaCode = "1632";
        lineSettings->setLocation(here);
    }

    // Sets each field Save checks except the codes; the modem is chosen by its index in the combo.
    static void Fill(CentreEditor& e, const QString& name, int modem) {
        Child<QLineEdit>(e, "nameEdit")->setText(name);
        Child<QLineEdit>(e, "passwordEdit")->setText("s3cret-pass");
        Child<QComboBox>(e, "modemCombo")->setCurrentIndex(modem);
        Child<QLineEdit>(e, "numberEdit")->setText("499993");
        Child<QLineEdit>(e, "maxCharsEdit")->setText("160");
    }

    // Calls into the line layer leave lines in this log, and the tests search them as text.
    std::string Log() { return Controls(program->window()).telephonyLog->toPlainText().toStdString(); }
};

// New opens the editor for index 1, after the one stored centre. Properties opens the device
// dialog seeded from the chosen modem, and the edited configuration is stored with the centre. The
// providers file must not contain the password as typed, yet a reload gives it back.
TEST_F(CentreEditorTest, NewCentreIsStoredSealedAndFoundAfterARestart) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    int configDialogs = 0;
    {
        // One driver answers each modal dialog in turn. The device dialog opened by the editor's
        // Properties button runs inside the editor's own modal loop.
        ModalDriver driver([&](QDialog& d) {
            if (auto* c = qobject_cast<DeviceConfigDialog*>(&d)) {
                ++configDialogs;
                EXPECT_EQ(c->windowTitle(), "Second modem Properties");
                EXPECT_EQ(Child<QComboBox>(*c, "speed")->currentText(), "19200")
                    << "starts from the chosen modem's configuration";
                // 57600 and AT&F differ from the modem's values, so the reloaded record proves the
                // edited configuration was kept.
                Child<QComboBox>(*c, "speed")->setCurrentIndex(Child<QComboBox>(*c, "speed")->findText("57600"));
                Child<QLineEdit>(*c, "initString")->setText("AT&F");
                c->accept();
                return;
            }
            auto* e = qobject_cast<CentreEditor*>(&d);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->windowTitle(), "Service Centre Settings");
            EXPECT_EQ(e->ProviderIndex(), 1);
            EXPECT_EQ(Child<QLineEdit>(*e, "countryCodeEdit")->text(), "44") << "from the dialling location";
            EXPECT_EQ(Child<QLineEdit>(*e, "areaCodeEdit")->text(), "1632");
            // With two modems, a new centre starts with none chosen.
            EXPECT_EQ(Child<QComboBox>(*e, "modemCombo")->currentIndex(), -1) << "no modem chosen yet";
            EXPECT_EQ(Child<QLineEdit>(*e, "passwordEdit")->echoMode(), QLineEdit::Password);
            // Max messages stays disabled until the multi-message box is ticked.
            EXPECT_FALSE(Child<QLineEdit>(*e, "maxMessagesEdit")->isEnabled());
            Fill(*e, "Sim Centre", 1);
            Child<QCheckBox>(*e, "multiMessageCheck")->setChecked(true);
            EXPECT_TRUE(Child<QLineEdit>(*e, "maxMessagesEdit")->isEnabled());
            EXPECT_TRUE(Child<QLabel>(*e, "maxMessagesLabel")->isEnabled());
            Child<QLineEdit>(*e, "maxMessagesEdit")->setText("4");
            Child<QPushButton>(*e, "modemPropertiesButton")->click();
            // Save comes after Properties, so the configuration changed in that dialog is what
            // gets stored.
            Child<QPushButton>(*e, "saveButton")->click();
        });
        Controls(w).newCentreAction->trigger();
        // Two dialogs in all: the editor and the device configuration dialog.
        EXPECT_EQ(driver.shown, 2);
    }
    EXPECT_EQ(configDialogs, 1);
    // The streamed first entry is evaluated only when the check fails, which is when shown is not
    // empty.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(Controls(w).centreCombo->count(), 2);
    EXPECT_EQ(Controls(w).centreCombo->currentText(), "Sim Centre") << "the new centre is selected";
    // These log lines show that the location, the modem's configuration and the configuration
    // dialog were each reached through the line layer.
    EXPECT_NE(Log().find("RequestID 0 - TapiGetLocationInfo"), std::string::npos);
    EXPECT_NE(Log().find("Success! - lineGetDevConfig"), std::string::npos);
    EXPECT_NE(Log().find("Success! - lineGetDevConfigEdit"), std::string::npos);
    EXPECT_EQ(FileText(paths.Providers()).find("s3cret-pass"), std::string::npos) << "the password is sealed";

    // A second Load builds a fresh window from the files, as a restart would.
    SendoraMainWindow& again = Load();
    ASSERT_EQ(again.Document().Providers().size(), 2u);
    const ProviderRecord& p = again.Document().Providers()[1];
    EXPECT_EQ(p.name, "Sim Centre");
    EXPECT_EQ(p.password, "s3cret-pass");
    EXPECT_EQ(p.lineDevice, "1");
    EXPECT_EQ(p.countryCode, "44");
    EXPECT_EQ(p.areaCode, "1632");
    EXPECT_EQ(p.number, "499993");
    EXPECT_EQ(p.maxChars, "160");
    EXPECT_EQ(p.multiMessage, 1);
    EXPECT_EQ(p.maxMessages, "4");
    sp::DeviceConfig stored = sp::DecodeDeviceConfig(p.devConfig);
    EXPECT_EQ(stored.speed, 57600u);
    EXPECT_EQ(stored.initString, "AT&F");
}

// Editing with the modem unchanged keeps the centre's own 4800 configuration, not the modem's
// 19200. Choosing modem 0 replaces it with that modem's 2400 configuration. Neither edit touches
// the password.
TEST_F(CentreEditorTest, EditChangesTheModemAndKeepingItKeepsTheConfiguration) {
    ProviderRecord centre = Full("Mine");
    centre.lineDevice = "1";
    centre.devConfig = sp::EncodeDeviceConfig(Config(4800));  // its own, not the modem's
    WriteCentres({Full("Other"), centre});
    SendoraMainWindow& w = Load();
    Controls(w).centreCombo->setCurrentIndex(1);

    // Keeping the modem keeps the centre's configuration.
    {
        ModalDriver driver([&](QDialog& d) {
            auto* e = qobject_cast<CentreEditor*>(&d);
            ASSERT_TRUE(e);
            EXPECT_EQ(Child<QLineEdit>(*e, "nameEdit")->text(), "Mine");
            EXPECT_EQ(Child<QComboBox>(*e, "modemCombo")->currentIndex(), 1);
            EXPECT_EQ(Child<QComboBox>(*e, "modemCombo")->currentText(), "Second modem");
            Child<QLineEdit>(*e, "areaCodeEdit")->setText("07700");
            Child<QPushButton>(*e, "saveButton")->click();
        });
        Controls(w).editCentreAction->trigger();
    }
    // Read from the file rather than the document, so the check proves Save wrote it.
    EXPECT_EQ(LoadProviders(paths, protector).records[1].areaCode, "07700");
    EXPECT_EQ(sp::DecodeDeviceConfig(w.Document().Providers()[1].devConfig).speed, 4800u);

    // Another modem brings that modem's configuration.
    {
        ModalDriver driver([&](QDialog& d) {
            auto* e = qobject_cast<CentreEditor*>(&d);
            ASSERT_TRUE(e);
            Child<QComboBox>(*e, "modemCombo")->setCurrentIndex(0);
            Child<QPushButton>(*e, "saveButton")->click();
        });
        Controls(w).editCentreAction->trigger();
    }
    const ProviderRecord stored = LoadProviders(paths, protector).records[1];
    EXPECT_EQ(stored.lineDevice, "0");
    EXPECT_EQ(sp::DecodeDeviceConfig(stored.devConfig).speed, 2400u);
    EXPECT_EQ(stored.password, "pw-Mine");

    // And Delete removes it.
    Controls(w).centreCombo->setCurrentIndex(1);
    // The queued answer accepts the confirmation that Delete asks for.
    dialogs.answers = {true};
    Controls(w).deleteCentreAction->trigger();
    ASSERT_EQ(LoadProviders(paths, protector).records.size(), 1u);
    EXPECT_EQ(LoadProviders(paths, protector).records[0].name, "Other");
}

TEST_F(CentreEditorTest, ModemListKeepsTheConfiguredOrderAcrossRuns) {
    WriteCentres({Centre("A")});
    // Two separate loads must offer the modems in the same configured order.
    for (int run = 0; run < 2; ++run) {
        SendoraMainWindow& w = Load();
        ModalDriver driver([&](QDialog& d) {
            auto* e = qobject_cast<CentreEditor*>(&d);
            ASSERT_TRUE(e);
            ASSERT_EQ(Child<QComboBox>(*e, "modemCombo")->count(), 2);
            EXPECT_EQ(Child<QComboBox>(*e, "modemCombo")->itemText(0), "First modem");
            EXPECT_EQ(Child<QComboBox>(*e, "modemCombo")->itemText(1), "Second modem");
        });
        Controls(w).editCentreAction->trigger();
    }
}

// The file is removed after loading. Cancel still writes the centres file again, with its old
// size, and adds no centre.
TEST_F(CentreEditorTest, CancelWritesTheFileAgainUnchanged) {
    WriteCentres({Centre("A"), Centre("B")});
    SendoraMainWindow& w = Load();
    const std::string before = FileText(paths.Providers());
    std::filesystem::remove(paths.Providers());
    ModalDriver driver([&](QDialog& d) {
        auto* e = qobject_cast<CentreEditor*>(&d);
        ASSERT_TRUE(e);
        Fill(*e, "Never", 0);
        Child<QPushButton>(*e, "cancelButton")->click();
    });
    Controls(w).newCentreAction->trigger();
    EXPECT_EQ(FileText(paths.Providers()).size(), before.size());
    EXPECT_EQ(LoadProviders(paths, protector).records.size(), 2u);
    EXPECT_EQ(Controls(w).centreCombo->count(), 2);
}

// With no centre selected, Edit opens no editor and writes nothing, so the removed file stays
// absent.
TEST_F(CentreEditorTest, EditWithNoCentreSelectedDoesNothing) {
    WriteCentres({Centre("A")});
    SendoraMainWindow& w = Load();
    Controls(w).centreCombo->setCurrentIndex(-1);
    std::filesystem::remove(paths.Providers());
    ModalDriver driver([&](QDialog&) { ADD_FAILURE() << "no editor"; });
    Controls(w).editCentreAction->trigger();
    EXPECT_FALSE(std::filesystem::exists(paths.Providers()));
}

TEST_F(CentreEditorTest, DefaultCentreIsTickedAndStored) {
    WriteCentres({Full("Cellnet UK"), Full("Other")});
    SendoraMainWindow& w = Load();
    // No default is written, so Cellnet UK counts as the default, and its editor opens with the
    // box ticked.
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "Cellnet UK");
    {
        ModalDriver driver([&](QDialog& d) {
            auto* e = qobject_cast<CentreEditor*>(&d);
            ASSERT_TRUE(e);
            EXPECT_TRUE(Child<QCheckBox>(*e, "defaultCentreCheck")->isChecked()) << "editing the default centre";
            Child<QPushButton>(*e, "cancelButton")->click();
        });
        Controls(w).editCentreAction->trigger();
    }
    Controls(w).centreCombo->setCurrentIndex(1);
    {
        ModalDriver driver([&](QDialog& d) {
            auto* e = qobject_cast<CentreEditor*>(&d);
            ASSERT_TRUE(e);
            EXPECT_FALSE(Child<QCheckBox>(*e, "defaultCentreCheck")->isChecked());
            Child<QLineEdit>(*e, "nameEdit")->setText("Renamed");
            Child<QLineEdit>(*e, "maxCharsEdit")->setText("120");
            Child<QCheckBox>(*e, "defaultCentreCheck")->setChecked(true);
            Child<QPushButton>(*e, "saveButton")->click();
        });
        Controls(w).editCentreAction->trigger();
    }
    // Saving with the box ticked stores the new name as the default and selects it.
    EXPECT_EQ(ReadDefaultCentreName(settings), "Renamed");
    EXPECT_EQ(Controls(w).centreCombo->currentText(), "Renamed");
    // Selecting the stored centre also applies its 120-character limit.
    EXPECT_EQ(Controls(w).charLimitLabel->text(), "/120") << "selecting the stored centre sets the length";
    EXPECT_EQ(w.MaxMessageChars(), 120);
}

// While no centre is the default (the default was deleted), the nameless
// record of an empty centres file does not open as the default.
TEST_F(CentreEditorTest, TheNamelessCentreIsNeverTickedAsTheDefault) {
    WriteCentres({ProviderRecord{}, Full("Other")});
    WriteSetting(settings, setting::DefaultCentre, "");
    SendoraMainWindow& w = Load();
    // At load, the window selects Other rather than the nameless record.
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "Other");
    Controls(w).centreCombo->setCurrentIndex(0);
    ModalDriver driver([&](QDialog& d) {
        auto* e = qobject_cast<CentreEditor*>(&d);
        ASSERT_TRUE(e);
        EXPECT_FALSE(Child<QCheckBox>(*e, "defaultCentreCheck")->isChecked());
        Child<QPushButton>(*e, "cancelButton")->click();
    });
    Controls(w).editCentreAction->trigger();
    EXPECT_EQ(driver.shown, 1);
}

// Renaming the default centre carries Ann's entry, the default setting and both queued copies to
// the new name, with no message shown. Bob's entry for another centre and Cy's empty one stay as
// they were.
TEST_F(CentreEditorTest, ARenamedCentreTakesItsEntriesAndTheDefaultAlong) {
    WriteCentres({Full("Cellnet UK"), Full("Other")});
    WriteDirectory(
        {{"Ann", "44", "020", "1", "Other"}, {"Bob", "44", "020", "2", "Cellnet UK"}, {"Cy", "44", "020", "3", ""}});
    settings.Set("SMSC", "Default", "Other");
    SendoraMainWindow& w = Load();
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "Other");
    // A message queued for the centre, and one already taken for sending.
    Controls(w).messageBox->setPlainText("queued before the rename");
    Controls(w).areaCodeEdit->setText("020");
    Controls(w).numberEdit->setText("1234");
    Controls(w).queueAction->trigger();
    ASSERT_EQ(w.Document().Queue().Pending().size(), 1u);
    QueuedMessage taken = w.Document().Queue().Pending()[0];
    // A copy is pushed onto the send queue as if it had already been taken for sending, so the
    // rename has to reach both queues.
    w.Document().Queue().SendQueue().push_back(taken);
    ModalDriver driver([&](QDialog& d) {
        auto* e = qobject_cast<CentreEditor*>(&d);
        ASSERT_TRUE(e);
        Child<QLineEdit>(*e, "nameEdit")->setText("Renamed");
        Child<QCheckBox>(*e, "defaultCentreCheck")
            ->setChecked(false);  // still the only centre of that name: it stays the default
        Child<QPushButton>(*e, "saveButton")->click();
    });
    Controls(w).editCentreAction->trigger();
    const std::vector<DirectoryEntry> expected = {
        {"Ann", "44", "020", "1", "Renamed"}, {"Bob", "44", "020", "2", "Cellnet UK"}, {"Cy", "44", "020", "3", ""}};
    EXPECT_EQ(LoadPhoneDirectory(paths).records, expected);
    EXPECT_EQ(w.Document().PhoneDirectory(), expected);
    EXPECT_EQ(ReadDefaultCentreName(settings), "Renamed");
    EXPECT_TRUE(dialogs.shown.empty()) << "a rename is followed without a word";
    EXPECT_EQ(w.Document().Queue().Pending()[0].centreName, "Renamed");
    EXPECT_EQ(w.Document().Queue().SendQueue()[0].centreName, "Renamed");
    EXPECT_TRUE(Controls(w).queueList->item(0)->text().startsWith("Renamed 44 020 1234 "))
        << Controls(w).queueList->item(0)->text().toStdString();
    // Clearing the send queue lets TakePendingForSending move the pending message, and its
    // centreIndex must point at the renamed centre.
    w.Document().Queue().SendQueue().clear();
    ASSERT_TRUE(w.Document().Queue().TakePendingForSending()) << "the queued message still finds its centre";
    EXPECT_EQ(w.Document().Providers()[static_cast<size_t>(w.Document().Queue().SendQueue()[0].centreIndex)].name,
              "Renamed");

    // Keeping the name changes nobody.
    const std::string before = FileText(paths.Directory());
    ModalDriver keep([&](QDialog& d) {
        auto* e = qobject_cast<CentreEditor*>(&d);
        ASSERT_TRUE(e);
        Child<QLineEdit>(*e, "maxCharsEdit")->setText("100");
        Child<QPushButton>(*e, "saveButton")->click();
    });
    Controls(w).editCentreAction->trigger();
    EXPECT_EQ(FileText(paths.Directory()), before);
}

// In each case one field is wrong. OnSave shows a single box titled Sendora with the expected
// icon, moves the focus to that field, keeps the editor open and adds no centre.
TEST_F(CentreEditorTest, RefusalsKeepTheEditorOpenWithTheFocusOnTheField) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    // The editor is driven directly rather than through the window's action, so OnSave can be
    // called again and again without a modal loop.
    CentreEditor e(w, &w);
    e.ProviderAdd(1);
    e.show();
    struct Case {
        const char* name;
        int modem;
        const char* maxChars;
        QWidget* focus;
        const char* text;
        BoxIcon icon;
    } cases[] = {
        {"New", -1, "160", Child<QComboBox>(e, "modemCombo"), "Select the Modem to Use", BoxIcon::Information},
        {"Cellnet UK", 0, "160", Child<QLineEdit>(e, "nameEdit"), "Duplicate Service Provider Name",
         BoxIcon::Information},
        {"New", 0, "0", Child<QLineEdit>(e, "maxCharsEdit"),
         "Please Enter the Maximum Message Length, a number from 1 to 32767", BoxIcon::Information},
        {"Orange Vodafone", 0, "160", Child<QLineEdit>(e, "nameEdit"),
         "You can not use both the words Orange and Vodafone in the same name", BoxIcon::Critical},
        // The password goes to the centre in Windows-1252: a character it lacks is refused.
        {"Pass\xC4\x80", 0, "160", Child<QLineEdit>(e, "passwordEdit"),
         "The Logon Password can only use the letters and signs of Western European languages", BoxIcon::Information},
    };
    for (const Case& c : cases) {
        Fill(e, c.name, c.modem);
        // In the password case, Fill put the case's text into the name box. The name is then
        // replaced with a plain one, and the text goes to the password box instead.
        if (c.focus == Child<QLineEdit>(e, "passwordEdit")) {
            // The case's name is the password here.
            Child<QLineEdit>(e, "nameEdit")->setText("New");
            Child<QLineEdit>(e, "passwordEdit")->setText(QString::fromUtf8(c.name));
        }
        Child<QLineEdit>(e, "maxCharsEdit")->setText(c.maxChars);
        // Focus starts on the number box, so the check can show that OnSave moved it.
        Child<QLineEdit>(e, "numberEdit")->setFocus();
        dialogs.shown.clear();
        e.OnSave();
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.shown[0].title, "Sendora");
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        EXPECT_EQ(dialogs.shown[0].icon, c.icon);
        EXPECT_EQ(e.focusWidget(), c.focus) << c.text;
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(w.Document().Providers().size(), 1u);
    }

    // A reserved name answered No stays; Yes stores.
    Fill(e, "orange uk", 0);
    dialogs.shown.clear();
    // A reserved name in any case asks a question. No keeps the editor open on the name box; Yes
    // stores the name as typed.
    dialogs.answers = {false};
    e.OnSave();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Orange is a reserved name."));
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
    EXPECT_EQ(e.focusWidget(), Child<QLineEdit>(e, "nameEdit"));
    EXPECT_EQ(w.Document().Providers().size(), 1u);
    dialogs.answers = {true};
    e.OnSave();
    // Accepting the question stores the centre and closes the editor.
    EXPECT_FALSE(e.isVisible());
    ASSERT_EQ(w.Document().Providers().size(), 2u);
    EXPECT_EQ(w.Document().Providers()[1].name, "orange uk");
}

// A password with accents and the pound sign is kept as typed; the masked
// box shows one "*" per character.
TEST_F(CentreEditorTest, PasswordOfTheWesternCodePageIsStored) {
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    CentreEditor e(w, &w);
    e.ProviderAdd(1);
    e.show();
    Fill(e, "New", 0);
    Child<QLineEdit>(e, "passwordEdit")->clear();
    // The characters are sent as key events, so the line edit's input filtering runs; setText
    // would not validate the text.
    for (const QChar ch : QString::fromUtf8("Cl\xC3\xA9\xC2\xA3"
                                            "1")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Child<QLineEdit>(e, "passwordEdit"), &press);
    }
    EXPECT_EQ(Child<QLineEdit>(e, "passwordEdit")->text(), QString::fromUtf8("Cl\xC3\xA9\xC2\xA3"
                                                                             "1"));
    // Password echo shows one asterisk for each of the five characters.
    EXPECT_EQ(Child<QLineEdit>(e, "passwordEdit")->displayText(), QString("*****"));
    e.OnSave();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
    ASSERT_EQ(w.Document().Providers().size(), 2u);
    // The stored password holds the typed characters as UTF-8.
    EXPECT_EQ(w.Document().Providers()[1].password,
              "Cl\xC3\xA9\xC2\xA3"
              "1");
}

// A modem added in Settings > Properties > Modems is offered by the next
// editor, without a restart.
TEST_F(CentreEditorTest, ModemAddedInTheModemDialogIsOfferedAtOnce) {
    // Triggering the action blocks in the modem dialog's modal loop, so a timer polls for that
    // dialog, and driven keeps the timer from acting on it twice.
    WriteCentres({Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    bool driven = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<ModemPropertiesDialog*>(QApplication::activeModalWidget());
        if (!d || driven) return;
        driven = true;
        d->addModem();
        d->nameEdit()->setText("Third modem");
        d->deviceEdit()->setText("/dev/null");
        d->accept();
    });
    poll.start(10);
    Controls(w).modemPropertiesAction->trigger();
    poll.stop();
    ASSERT_TRUE(driven);
    ASSERT_EQ(lineSettings->modems().size(), 3u);

    // A new editor reads the modem list afresh, so the added modem appears third.
    CentreEditor e(w, &w);
    e.ProviderAdd(1);
    ASSERT_EQ(Child<QComboBox>(e, "modemCombo")->count(), 3);
    EXPECT_EQ(Child<QComboBox>(e, "modemCombo")->itemText(2), "Third modem");
}

// A failed read, a cancelled dialog and a missing modem must each leave EditDevConfig at the
// centre's stored 4800 configuration.
TEST_F(CentreEditorTest, ModemConfigurationFailuresKeepTheEditorsConfiguration) {
    ProviderRecord centre = Centre("Mine");
    centre.lineDevice = "0";
    centre.devConfig = sp::EncodeDeviceConfig(Config(4800));
    WriteCentres({centre});
    SendoraMainWindow& w = Load();
    CentreEditor e(w, &w);
    e.ProviderEdit(0);
    const std::vector<uint8_t> kept = e.EditDevConfig();
    ASSERT_EQ(sp::DecodeDeviceConfig(kept).speed, 4800u);

    // A modem that cannot be read.
    e.ReadLineDevConfig(7);
    EXPECT_EQ(e.EditDevConfig(), kept);
    EXPECT_NE(Log().find(" - lineGetDevConfig"), std::string::npos);

    // The configuration dialog cancelled.
    {
        // Rejecting the device dialog keeps the editor's configuration, and the
        // lineGetDevConfigEdit call is still logged.
        ModalDriver driver([&](QDialog& d) { d.reject(); });
        e.OnModemProperties();
        EXPECT_EQ(driver.shown, 1);
    }
    EXPECT_EQ(e.EditDevConfig(), kept);
    EXPECT_NE(Log().find(" - lineGetDevConfigEdit"), std::string::npos);

    // Properties with no modem does nothing.
    Child<QComboBox>(e, "modemCombo")->setCurrentIndex(-1);
    {
        // With no modem chosen, Properties opens no dialog.
        ModalDriver driver([&](QDialog&) { ADD_FAILURE() << "no dialog without a modem"; });
        e.OnModemProperties();
    }
    EXPECT_EQ(e.EditDevConfig(), kept);
}

// The dialog shows the configuration it starts from and returns it from config(). The changes made
// in the boxes are the only differences in the result.
TEST(DeviceConfigDialog, ShowsAndReturnsEveryField) {
    EnsureApplication();
    sp::DeviceConfig start;
    start.speed = 115200;
    start.dataBits = 8;
    start.parity = sp::Parity::None;
    start.stopBits = 2;
    start.flow = sp::FlowControl::RtsCts;
    start.initString = "ATZ";
    start.dialMode = sp::DialMode::Pulse;
    DeviceConfigDialog d("Modem", start);
    EXPECT_EQ(d.config(), start) << "what it shows is what it started from";
    Child<QComboBox>(d, "parity")->setCurrentIndex(Child<QComboBox>(d, "parity")->findText("Even"));
    Child<QComboBox>(d, "dataBits")->setCurrentIndex(Child<QComboBox>(d, "dataBits")->findText("7"));
    Child<QLineEdit>(d, "initString")->clear();
    QTest::keyClicks(Child<QLineEdit>(d, "initString"), "AT&F");
    // A non-ASCII letter, a carriage return and a control character are typed, and none of them
    // reaches the init string.
    for (const QString& typed : {QString::fromUtf8("\u00fc"), QString("\r"), QString("\x01")}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(Child<QLineEdit>(d, "initString"), &press);  // printable ASCII only
    }
    sp::DeviceConfig want = start;
    want.parity = sp::Parity::Even;
    want.dataBits = 7;
    want.initString = "AT&F";
    EXPECT_EQ(d.config(), want);
    // A configuration the list lacks is still shown and kept.
    sp::DeviceConfig odd;
    odd.speed = 1200;
    // A speed missing from the list still round-trips unchanged.
    EXPECT_EQ(DeviceConfigDialog("Modem", odd).config(), odd);
}

// With one modem there is nothing to choose: a new centre starts with it
// and its configuration; with more, or for a stored centre, nothing is
// chosen for the user.
TEST_F(CentreEditorTest, TheOnlyModemIsChosenForANewCentre) {
    // A single modem, while the stored centre names modem 5, which does not exist.
    lineSettings->setModems({{"Only modem", "/dev/null", "ATE0V1", sp::EncodeDeviceConfig(Config(9600))}});
    ProviderRecord stored = Full("Mine");
    stored.lineDevice = "5";  // a modem that is gone
    WriteCentres({stored});
    SendoraMainWindow& w = Load();
    {
        CentreEditor e(w, &w);
        // A new centre with one modem starts with that modem and a copy of its 9600 configuration.
        e.ProviderAdd(1);
        EXPECT_EQ(Child<QComboBox>(e, "modemCombo")->currentIndex(), 0);
        EXPECT_EQ(Child<QComboBox>(e, "modemCombo")->currentText(), "Only modem");
        EXPECT_EQ(sp::DecodeDeviceConfig(e.EditDevConfig()).speed, 9600u) << "the modem's own configuration";
        Child<QLineEdit>(e, "nameEdit")->setText("New");
        Child<QLineEdit>(e, "numberEdit")->setText("499993");
        Child<QLineEdit>(e, "maxCharsEdit")->setText("160");
        e.OnSave();
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
        ASSERT_EQ(w.Document().Providers().size(), 2u);
        EXPECT_EQ(w.Document().Providers()[1].lineDevice, "0");
        EXPECT_EQ(sp::DecodeDeviceConfig(w.Document().Providers()[1].devConfig).speed, 9600u);
    }
    {
        CentreEditor e(w, &w);
        e.ProviderEdit(0);
        EXPECT_EQ(Child<QComboBox>(e, "modemCombo")->currentIndex(), -1) << "a stored centre keeps its own choice";
    }
}

// A stored modem index past the list leaves the combo empty, so Save asks for a modem instead of
// storing an index with no modem behind it.
TEST_F(CentreEditorTest, StoredModemBeyondTheListLeavesNoneChosen) {
    ProviderRecord centre = Centre("Mine");
    centre.lineDevice = "5";
    WriteCentres({centre});
    SendoraMainWindow& w = Load();
    CentreEditor e(w, &w);
    e.ProviderEdit(0);
    EXPECT_EQ(Child<QComboBox>(e, "modemCombo")->currentIndex(), -1);
    e.OnSave();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Select the Modem to Use");
}

// The five number boxes drop letters but keep digits and plus, so "1a+2" becomes "1+2", while the
// name box accepts anything.
TEST_F(CentreEditorTest, NumberBoxesTakeDigitsAndPlusOnly) {
    WriteCentres({Centre("A")});
    SendoraMainWindow& w = Load();
    CentreEditor e(w, &w);
    // Max messages must be enabled for typed keys to reach it.
    Child<QCheckBox>(e, "multiMessageCheck")->setChecked(true);
    for (QLineEdit* box : {Child<QLineEdit>(e, "countryCodeEdit"), Child<QLineEdit>(e, "areaCodeEdit"),
                           Child<QLineEdit>(e, "numberEdit"), Child<QLineEdit>(e, "maxCharsEdit"),
                           Child<QLineEdit>(e, "maxMessagesEdit")}) {
        box->clear();
        QTest::keyClicks(box, "1a+2");
        EXPECT_EQ(box->text(), "1+2") << box->objectName().toStdString();
    }
    QTest::keyClicks(Child<QLineEdit>(e, "nameEdit"), "a+1");
    EXPECT_EQ(Child<QLineEdit>(e, "nameEdit")->text(), "a+1");
    // Typing into the country combo does not change its choice.
    const int before = Child<QComboBox>(e, "countryCombo")->currentIndex();
    QTest::keyClicks(Child<QComboBox>(e, "countryCombo"), "Fr");
    EXPECT_EQ(Child<QComboBox>(e, "countryCombo")->currentIndex(), before);
    // Choosing France from the list fills in the country code 33.
    Child<QComboBox>(e, "countryCombo")->setCurrentIndex(Child<QComboBox>(e, "countryCombo")->findText("France"));
    EXPECT_EQ(Child<QLineEdit>(e, "countryCodeEdit")->text(), "33");
}

}  // namespace
