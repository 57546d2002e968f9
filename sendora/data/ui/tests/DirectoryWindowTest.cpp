// The directory window and its entry editor over a real main window.
#include "DirectoryWindow.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

// Each test builds a real main window over files written into the test paths, then opens a
// DirectoryWindow owned by it.
class DirectoryWindowTest : public WindowTest {
protected:
    void TearDown() override {
        window.reset();  // before the main window it belongs to
        WindowTest::TearDown();
    }

    // Both centres are always written, so combo index 0 is "Cellnet UK" and index 1 is "Vodafone
    // UK"; an empty list leaves the directory file unwritten.
    SendoraMainWindow& Open(const std::vector<DirectoryEntry>& entries) {
        WriteCentres({Centre("Cellnet UK"), Centre("Vodafone UK")});
        if (!entries.empty()) WriteDirectory(entries);
        SendoraMainWindow& w = Load();
        window = std::make_unique<DirectoryWindow>(w, &w);
        window->Load();
        window->show();
        return w;
    }

    // Reads the directory file back from disk, so a test can compare what was saved with the
    // document in memory.
    std::vector<DirectoryEntry> FileEntries() const { return LoadPhoneDirectory(paths).records; }

    // Fills the editor as a user types, then presses a button.
    static std::function<void(DirectoryItemDialog&)> Type(QString name, QString number, int centre, bool save = true) {
        // The name and number go in as keystrokes, so the number box's filter applies; the area
        // code is set directly. A negative centre leaves the centre box unticked.
        return [=](DirectoryItemDialog& d) {
            d.nameEdit->clear();
            QTest::keyClicks(d.nameEdit, name);
            d.numberEdit->clear();
            QTest::keyClicks(d.numberEdit, number);
            d.areaCodeEdit->setText("020");
            d.useCentreCheck->setChecked(centre >= 0);
            if (centre >= 0) d.centreCombo->setCurrentIndex(centre);
            (save ? d.saveButton : d.cancelButton)->click();
        };
    }

    std::unique_ptr<DirectoryWindow> window;
};

// Opens with no directory file, so the combo starts empty and the main window shows the first
// centre.
TEST_F(DirectoryWindowTest, NewEntryThroughTheEditorThenUseFillsTheMainWindow) {
    sendora::platform::DiallingLocation here;
    here.countryCode = "31";
    lineSettings->setLocation(here);
    SendoraMainWindow& w = Open({});
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "Cellnet UK");
    EXPECT_EQ(window->nameCombo->count(), 0);

    std::string presetCountry;
    // runEditor stands in for showing the editor modally; the lambda drives it and then presses a
    // button.
    window->runEditor = [&](DirectoryItemDialog& d) {
        presetCountry = d.countryCodeEdit->text().toStdString();
        EXPECT_FALSE(d.centreCombo->isEnabled()) << "no centre for a new entry";
        // Every field holds at most what a record field is meant to carry.
        for (QLineEdit* field : {d.nameEdit, d.countryCodeEdit, d.areaCodeEdit, d.numberEdit}) {
            // Each field keeps 255 of the 300 characters.
            field->setText(QString(300, '1'));
            EXPECT_EQ(field->text().size(), 255) << field->objectName().toStdString();
        }
        // The length check overwrote the preset country, so it is put back before typing.
        d.countryCodeEdit->setText(QString::fromStdString(presetCountry));
        // "79-46x" passes the number filter as "7946", and centre 1 is "Vodafone UK", which gives
        // the expected record below.
        Type("Ann", "79-46x", 1)(d);
    };
    window->newButton->click();
    EXPECT_EQ(presetCountry, "31") << "the dialling location's country";
    EXPECT_EQ(window->nameCombo->currentText(), "Ann");
    EXPECT_EQ(w.Document().PhoneDirectory(),
              (std::vector<DirectoryEntry>{{"Ann", "31", "020", "7946", "Vodafone UK"}}));

    // Use hides the directory window and copies the entry's country, area, number and centre into
    // the main window.
    window->useEntryButton->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Controls(w).countryCodeEdit->text(), "31");
    EXPECT_EQ(Controls(w).areaCodeEdit->text(), "020");
    EXPECT_EQ(Controls(w).numberEdit->text(), "7946");
    EXPECT_EQ(Controls(w).centreCombo->currentText(), "Vodafone UK");
    EXPECT_EQ(FileEntries(), w.Document().PhoneDirectory()) << "Use writes the file";
}

TEST_F(DirectoryWindowTest, UseWithAMissingOrNoCentreKeepsTheSelectedCentre) {
    // "Closed Centre" is not among the written centres and "None" has no centre, so in both cases
    // Use must leave the main window's choice of index 1 in place.
    SendoraMainWindow& w = Open({{"Gone", "44", "1", "2", "Closed Centre"}, {"None", "44", "3", "4", ""}});
    Controls(w).centreCombo->setCurrentIndex(1);
    for (const char* name : {"Gone", "None"}) {
        window->nameCombo->setCurrentText(name);
        window->Use();
        EXPECT_EQ(Controls(w).centreCombo->currentText(), "Vodafone UK") << name;
        EXPECT_EQ(Controls(w).numberEdit->text(), name == std::string("Gone") ? "2" : "4");
        // Use hides the window, so it is shown again for the next name.
        window->show();
    }
}

// The editor is driven from inside runEditor: two refused saves, then Cancel. Every box shown so
// far is collected before Cancel is pressed.
TEST_F(DirectoryWindowTest, EditorRefusalsAndCancel) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}, {"Bob", "44", "020", "2", "Cellnet UK"}});
    window->nameCombo->setCurrentText("Bob");
    bool ticked = false;
    std::vector<std::string> refusals;
    window->runEditor = [&](DirectoryItemDialog& d) {
        d.show();
        ticked = d.useCentreCheck->isChecked() && d.centreCombo->currentText() == "Cellnet UK";
        d.nameEdit->setText("Ann");
        // Saving under "Ann" clashes with the first entry, and an empty name is refused next,
        // which gives the two texts expected below.
        d.saveButton->click();  // another entry's name
        d.nameEdit->clear();
        d.saveButton->click();
        EXPECT_TRUE(d.isVisible()) << "a refusal keeps the editor open";
        for (const ShownBox& b : dialogs.shown) refusals.push_back(b.text.toStdString());
        d.cancelButton->click();
    };
    window->editButton->click();
    EXPECT_TRUE(ticked) << "the entry's centre is shown ticked";
    EXPECT_EQ(refusals, (std::vector<std::string>{"Duplicate Name", "Please enter a name"}));
    EXPECT_EQ(w.Document().PhoneDirectory()[1], (DirectoryEntry{"Bob", "44", "020", "2", "Cellnet UK"}))
        << "Cancel stores nothing";
}

// A new entry opens with no centre chosen, index -1; ticking "use centre" without choosing one
// must be refused with an information box and focus moved to the centre list.
TEST_F(DirectoryWindowTest, ATickWithoutACentreIsRefused) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}});
    bool stayedOpen = false;
    window->runEditor = [&](DirectoryItemDialog& d) {
        d.show();
        d.nameEdit->setText("Bob");
        d.countryCodeEdit->setText("44");
        d.areaCodeEdit->setText("020");
        d.numberEdit->setText("2");
        d.useCentreCheck->setChecked(true);
        ASSERT_EQ(d.centreCombo->currentIndex(), -1);
        d.saveButton->click();
        stayedOpen = d.isVisible();
        EXPECT_EQ(d.focusWidget(), d.centreCombo);
        // Index 1 is "Vodafone UK", so the second save succeeds and no further box is shown.
        d.centreCombo->setCurrentIndex(1);
        d.saveButton->click();
    };
    window->newButton->click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Please select the Service Centre to use for this entry");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
    EXPECT_EQ(w.Document().PhoneDirectory().back(), (DirectoryEntry{"Bob", "44", "020", "2", "Vodafone UK"}));
}

TEST_F(DirectoryWindowTest, RemoveAsksAndKeepsTheLastEntry) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}, {"Bob", "44", "020", "2", ""}});
    window->nameCombo->setCurrentText("Bob");
    // The question boxes take these answers in order: the first removal is declined and the second
    // confirmed.
    dialogs.answers = {false, true, true};
    window->removeButton->click();  // No
    EXPECT_EQ(w.Document().PhoneDirectory().size(), 2u);
    window->removeButton->click();
    EXPECT_EQ(w.Document().PhoneDirectory(), (std::vector<DirectoryEntry>{{"Ann", "44", "020", "1", ""}}));
    EXPECT_EQ(window->nameCombo->currentText(), "Ann");
    // One entry is left, so this removal is refused with a critical box.
    window->removeButton->click();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "It is not possible to delete the only entry in the Telephone Directory");
    EXPECT_EQ(dialogs.shown.back().icon, BoxIcon::Critical);
    // The first box shown is the confirmation that names the selected entry.
    EXPECT_EQ(dialogs.shown[0].text, "Are you sure you wish to delete Bob");
    EXPECT_EQ(w.Document().PhoneDirectory().size(), 1u);
}

// Closing from the title bar must save the directory file just as the Close button does.
TEST_F(DirectoryWindowTest, TheTitleBarKeepsEditsAsCloseDoes) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}});
    window->runEditor = Type("Cy", "5", -1);
    window->newButton->click();
    ASSERT_EQ(w.Document().PhoneDirectory().size(), 2u);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileEntries(), w.Document().PhoneDirectory()) << "nothing discarded at the next opening";

    // Reopened, the directory comes from the file again.
    window = std::make_unique<DirectoryWindow>(w, &w);
    // A fresh window reads the file, so the two saved entries reappear.
    window->Load();
    EXPECT_EQ(window->nameCombo->count(), 2);
}

TEST_F(DirectoryWindowTest, AFailedWriteIsReportedAndTheWindowStaysOpen) {
    SendoraMainWindow& w = Open({{"Ann", "44", "020", "1", ""}});
    window->runEditor = Type("Cy", "5", -1);
    window->newButton->click();
    // Something that is not a file stands where phones.dat goes.
    std::filesystem::remove(paths.Directory());
    std::filesystem::create_directory(paths.Directory());
    // The failed save is reported in the main window's status box, and the window stays open.
    window->closeButton->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Controls(w).statusEdit->text().startsWith("Saving SMS Telephone Directory: "))
        << Controls(w).statusEdit->text().toStdString();
    window->useEntryButton->click();
    EXPECT_TRUE(window->isVisible()) << "Use neither";
    // With the folder gone the write can succeed, so closing works and the file matches the
    // document.
    std::filesystem::remove(paths.Directory());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileEntries(), w.Document().PhoneDirectory());
}

TEST_F(DirectoryWindowTest, TheMenuCommandIsEnabled) {
    SendoraMainWindow& w = Open({});
    EXPECT_TRUE(Controls(w).directoryAction->isEnabled());
}

}  // namespace
