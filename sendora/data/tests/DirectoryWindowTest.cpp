// The directory window and its entry editor over a real main window.
#include "DataUiTestSupport.h"
#include "sendora/app/tests/UiTestSupport.h"
#include "sendora/data/DirectoryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

class DirectoryWindowTest : public WindowTest {
protected:
    void TearDown() override {
        // The main window is the Qt parent and would delete this window too; resetting first means
        // the unique_ptr deletes it while the parent is still alive.
        window.reset();  // before the main window it belongs to
        WindowTest::TearDown();
    }

    // Writes two centres in the order Cellnet UK, Vodafone UK, so centre index 1 means Vodafone
    // UK. No directory file is written when entries is empty. The window takes the main window
    // both as its data source and as its Qt parent.
    SendoraMainWindow& Open(const std::vector<DirectoryEntry>& entries) {
        WriteCentres({Centre("Cellnet UK"), Centre("Vodafone UK")});
        if (!entries.empty()) WriteDirectory(entries);
        SendoraMainWindow& w = Load();
        window = std::make_unique<DirectoryWindow>(w, &w);
        window->Load();
        window->show();
        return w;
    }

    // Reads phones.dat back so a test can check what was stored on disk, not only what is in the
    // document.
    std::vector<DirectoryEntry> FileEntries() const { return LoadPhoneDirectory(paths).records; }

    // Fills the editor as a user types, then presses a button.
    static std::function<void(QDialog&)> Type(QString name, QString number, int centre, bool save = true) {
        // Names and numbers go in through key events so the editor's input limits apply, as they
        // would to a user. Area code is set directly. A negative centre unticks the check box.
        return [=](QDialog& d) {
            Child<QLineEdit>(d, "nameEdit")->clear();
            QTest::keyClicks(Child<QLineEdit>(d, "nameEdit"), name);
            Child<QLineEdit>(d, "numberEdit")->clear();
            QTest::keyClicks(Child<QLineEdit>(d, "numberEdit"), number);
            Child<QLineEdit>(d, "areaCodeEdit")->setText("020");
            Child<QCheckBox>(d, "useCentreCheck")->setChecked(centre >= 0);
            if (centre >= 0) Child<QComboBox>(d, "centreCombo")->setCurrentIndex(centre);
            (save ? Child<QPushButton>(d, "saveButton") : Child<QPushButton>(d, "cancelButton"))->click();
        };
    }

    std::unique_ptr<DirectoryWindow> window;
};

// The dialling location's country code 31 is what the editor should preset for a new entry.
TEST_F(DirectoryWindowTest, NewEntryThroughTheEditorThenUseFillsTheMainWindow) {
    sendora::platform::DiallingLocation here;
    here.countryCode = "31";
    lineSettings->setLocation(here);
    SendoraMainWindow& w = Open({});
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "Cellnet UK");
    EXPECT_EQ(Child<QComboBox>(*window, "nameCombo")->count(), 0);

    std::string presetCountry;
    ModalDriver editor([&](QDialog& d) {
        presetCountry = Child<QLineEdit>(d, "countryCodeEdit")->text().toStdString();
        EXPECT_FALSE(Child<QComboBox>(d, "centreCombo")->isEnabled()) << "no centre for a new entry";
        // Every field holds at most what a record field is meant to carry.
        for (QLineEdit* field : {Child<QLineEdit>(d, "nameEdit"), Child<QLineEdit>(d, "countryCodeEdit"),
                                 Child<QLineEdit>(d, "areaCodeEdit"), Child<QLineEdit>(d, "numberEdit")}) {
            // 300 characters go in but only 255 stay, for every field in the loop.
            field->setText(QString(300, '1'));
            EXPECT_EQ(field->text().size(), 255) << field->objectName().toStdString();
        }
        // The length check overwrote the preset country, so it is put back before typing.
        Child<QLineEdit>(d, "countryCodeEdit")->setText(QString::fromStdString(presetCountry));
        // The typed "79-46x" is expected to be stored as "7946", and centre 1 as Vodafone UK.
        Type("Ann", "79-46x", 1)(d);
    });
    Child<QPushButton>(*window, "newButton")->click();
    EXPECT_EQ(presetCountry, "31") << "the dialling location's country";
    EXPECT_EQ(Child<QComboBox>(*window, "nameCombo")->currentText(), "Ann");
    EXPECT_EQ(w.Document().PhoneDirectory(),
              (std::vector<DirectoryEntry>{{"Ann", "31", "020", "7946", "Vodafone UK"}}));

    // Use copies the entry into the main window's fields, hides the directory window and writes
    // the file.
    Child<QPushButton>(*window, "useEntryButton")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Controls(w).countryCodeEdit->text(), "31");
    EXPECT_EQ(Controls(w).areaCodeEdit->text(), "020");
    EXPECT_EQ(Controls(w).numberEdit->text(), "7946");
    EXPECT_EQ(Controls(w).centreCombo->currentText(), "Vodafone UK");
    EXPECT_EQ(FileEntries(), w.Document().PhoneDirectory()) << "Use writes the file";
}

// Neither an entry whose centre is not among the loaded centres nor one with no centre should
// change the main window's selected centre.
TEST_F(DirectoryWindowTest, UseWithAMissingOrNoCentreKeepsTheSelectedCentre) {
    SendoraMainWindow& w = Open({{"Gone", "44", "1", "2", "Closed Centre"}, {"None", "44", "3", "4", ""}});
    Controls(w).centreCombo->setCurrentIndex(1);
    for (const char* name : {"Gone", "None"}) {
        Child<QComboBox>(*window, "nameCombo")->setCurrentText(name);
        window->Use();
        EXPECT_EQ(Controls(w).centreCombo->currentText(), "Vodafone UK") << name;
        EXPECT_EQ(Controls(w).numberEdit->text(), name == std::string("Gone") ? "2" : "4");
        // Use hid the window, so it is shown again before the next name.
        window->show();
    }
}

TEST_F(DirectoryWindowTest, EditorRefusalsAndCancel) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}, {"Bob", "44", "020", "2", "Cellnet UK"}});
    Child<QComboBox>(*window, "nameCombo")->setCurrentText("Bob");
    bool ticked = false;
    std::vector<std::string> refusals;
    ModalDriver editor([&](QDialog& d) {
        // The modal run is replaced by the driver, so the editor is shown here to let isVisible
        // tell whether a refusal kept it open.
        d.show();
        ticked = Child<QCheckBox>(d, "useCentreCheck")->isChecked() &&
                 Child<QComboBox>(d, "centreCombo")->currentText() == "Cellnet UK";
        Child<QLineEdit>(d, "nameEdit")->setText("Ann");
        Child<QPushButton>(d, "saveButton")->click();  // another entry's name
        Child<QLineEdit>(d, "nameEdit")->clear();
        Child<QPushButton>(d, "saveButton")->click();
        EXPECT_TRUE(d.isVisible()) << "a refusal keeps the editor open";
        // dialogs.shown records each message box, in order, while the editor stays open.
        for (const ShownBox& b : dialogs.shown) refusals.push_back(b.text.toStdString());
        Child<QPushButton>(d, "cancelButton")->click();
    });
    Child<QPushButton>(*window, "editButton")->click();
    EXPECT_TRUE(ticked) << "the entry's centre is shown ticked";
    EXPECT_EQ(refusals, (std::vector<std::string>{"Duplicate Name", "Please enter a name"}));
    EXPECT_EQ(w.Document().PhoneDirectory()[1], (DirectoryEntry{"Bob", "44", "020", "2", "Cellnet UK"}))
        << "Cancel stores nothing";
}

// A name phones.dat cannot hold is refused with a word, so that no entry
// is stored under "?" marks and merges with another.
TEST_F(DirectoryWindowTest, ANameTheFileCannotHoldIsRefused) {
    // The editor is opened for a new entry, so the country code keeps its preset, which the stored
    // entry expects to be 44.
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}});
    bool stayedOpen = false;
    bool focusOnName = false;
    ModalDriver editor([&](QDialog& d) {
        d.show();
        Child<QLineEdit>(d, "areaCodeEdit")->setText("020");
        QTest::keyClicks(Child<QLineEdit>(d, "numberEdit"), "111");
        // Letters beyond ASCII, as an input method gives them.
        Child<QLineEdit>(d, "nameEdit")->setText(QString::fromUtf8("Zo\u00eb \u0141ukasz \u65e5\u672c"));
        // The first name is refused, with the focus left on the name field; the second one is
        // accepted, closing the editor.
        Child<QPushButton>(d, "saveButton")->click();
        stayedOpen = d.isVisible();
        focusOnName = d.focusWidget() == Child<QLineEdit>(d, "nameEdit");
        Child<QLineEdit>(d, "nameEdit")->setText(QString::fromUtf8("Zo\u00eb Lukasz"));
        Child<QPushButton>(d, "saveButton")->click();
    });
    Child<QPushButton>(*window, "newButton")->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnName);
    // Exactly one box means the second save went through without a refusal.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.toStdString(), sendora::data::kNameCharacterSetRefusal);
    Child<QPushButton>(*window, "closeButton")->click();
    EXPECT_EQ(FileEntries(), (std::vector<DirectoryEntry>{{"Ann", "44", "020", "1", ""},
                                                          {"Zo\u00eb Lukasz", "44", "020", "111", ""}}));
    EXPECT_EQ(w.Document().PhoneDirectory(), FileEntries());
}

// Ticking the centre box without choosing a centre is refused with an Information box, and the
// focus goes to the centre list.
TEST_F(DirectoryWindowTest, ATickWithoutACentreIsRefused) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}});
    bool stayedOpen = false;
    ModalDriver editor([&](QDialog& d) {
        d.show();
        Child<QLineEdit>(d, "nameEdit")->setText("Bob");
        Child<QLineEdit>(d, "countryCodeEdit")->setText("44");
        Child<QLineEdit>(d, "areaCodeEdit")->setText("020");
        Child<QLineEdit>(d, "numberEdit")->setText("2");
        Child<QCheckBox>(d, "useCentreCheck")->setChecked(true);
        // No centre is chosen yet, which is what triggers the refusal.
        ASSERT_EQ(Child<QComboBox>(d, "centreCombo")->currentIndex(), -1);
        Child<QPushButton>(d, "saveButton")->click();
        stayedOpen = d.isVisible();
        EXPECT_EQ(d.focusWidget(), Child<QComboBox>(d, "centreCombo"));
        Child<QComboBox>(d, "centreCombo")->setCurrentIndex(1);
        Child<QPushButton>(d, "saveButton")->click();
    });
    Child<QPushButton>(*window, "newButton")->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Please select the Service Centre to use for this entry");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
    EXPECT_EQ(w.Document().PhoneDirectory().back(), (DirectoryEntry{"Bob", "44", "020", "2", "Vodafone UK"}));
}

TEST_F(DirectoryWindowTest, RemoveAsksAndKeepsTheLastEntry) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}, {"Bob", "44", "020", "2", ""}});
    Child<QComboBox>(*window, "nameCombo")->setCurrentText("Bob");
    // The confirmation questions take these answers in order: the first removal gets No, the
    // second Yes.
    dialogs.answers = {false, true, true};
    Child<QPushButton>(*window, "removeButton")->click();  // No
    EXPECT_EQ(w.Document().PhoneDirectory().size(), 2u);
    Child<QPushButton>(*window, "removeButton")->click();
    EXPECT_EQ(w.Document().PhoneDirectory(), (std::vector<DirectoryEntry>{{"Ann", "44", "020", "1", ""}}));
    // After Bob is removed, the list selects the remaining first name.
    EXPECT_EQ(Child<QComboBox>(*window, "nameCombo")->currentText(), "Ann");
    Child<QPushButton>(*window, "removeButton")->click();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "It is not possible to delete the only entry in the Telephone Directory");
    EXPECT_EQ(dialogs.shown.back().icon, BoxIcon::Critical);
    // The first box shown was the question for Bob, before any refusal.
    EXPECT_EQ(dialogs.shown[0].text, "Are you sure you wish to delete Bob");
    EXPECT_EQ(w.Document().PhoneDirectory().size(), 1u);
}

// Closing through the title bar should save the same way as the Close button does.
TEST_F(DirectoryWindowTest, TheTitleBarKeepsEditsAsCloseDoes) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}});
    ModalDriver editor(Type("Cy", "5", -1));
    Child<QPushButton>(*window, "newButton")->click();
    ASSERT_EQ(w.Document().PhoneDirectory().size(), 2u);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileEntries(), w.Document().PhoneDirectory()) << "nothing discarded at the next opening";

    // Reopened, the directory comes from the file again.
    window = std::make_unique<DirectoryWindow>(w, &w);
    window->Load();
    // A new window loads from the file, so it sees both Ann and the added Cy.
    EXPECT_EQ(Child<QComboBox>(*window, "nameCombo")->count(), 2);
}

TEST_F(DirectoryWindowTest, AFailedWriteIsReportedAndTheWindowStaysOpen) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}});
    ModalDriver editor(Type("Cy", "5", -1));
    Child<QPushButton>(*window, "newButton")->click();
    // Something that is not a file stands where phones.dat goes.
    std::filesystem::remove(paths.Directory());
    std::filesystem::create_directory(paths.Directory());
    // A failed save keeps the window open and puts the reason in the main window's status line.
    Child<QPushButton>(*window, "closeButton")->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Controls(w).statusEdit->text().startsWith("Saving SMS Telephone Directory: "))
        << Controls(w).statusEdit->text().toStdString();
    Child<QPushButton>(*window, "useEntryButton")->click();
    EXPECT_TRUE(window->isVisible()) << "Use neither";
    // With the directory gone, the next close can write the file and hide the window.
    std::filesystem::remove(paths.Directory());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileEntries(), w.Document().PhoneDirectory());
}

// The directory command stays enabled even when no directory file exists.
TEST_F(DirectoryWindowTest, TheMenuCommandIsEnabled) {
    SendoraMainWindow& w = Open({});
    EXPECT_TRUE(Controls(w).directoryAction->isEnabled());
}

}  // namespace
