// The naming dialog: for one platform and encoding pair and one language,
// the texts of name IDs 0 to 7, each behind a box that says whether the
// font includes it. Leaving an edit box (also by a click on Cancel),
// ticking or clearing a box and OK store the texts in the font at once; OK
// and Cancel only close. Escape closes without leaving the box, so what was
// typed since is not stored. Languages can be added and deleted. Nothing is
// recorded for undo.
#pragma once

#include "zel/app/tables/core/PlatformNaming.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zel {

class Font;
class UserPrompts;

class NamingDialog : public QDialog {
public:
    NamingDialog(Font& font, UserPrompts& prompts, QWidget* parent = nullptr);

    // The language shown.
    uint16_t Language() const { return language_; }

    void ShowFontValues();
    void OnPlatformSelected();
    void OnLanguageSelected();
    void OnNameBoxClicked();
    // Stores the eight texts of the language shown.
    // tell: a refusal is told (not when the focus goes to Cancel, which
    // drops what cannot be stored).
    void StoreNameTexts(bool tell = true);
    void AddLanguage();
    void DeleteLanguage();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableEdits();
    bool HasGroup() const;
    // False, after saying which character a text holds that the platform's
    // names cannot, when the texts shown cannot be stored.
    bool NameTextsStorable(bool tell = true);

    Font& font_;
    UserPrompts& prompts_;
    std::array<QCheckBox*, NamingIdCount> nameChecks_{};  // "nameCheck1".."nameCheck8"
    std::array<QLineEdit*, NamingIdCount> nameEdits_{};   // "nameEdit1".."nameEdit8"
    uint16_t platform_ = 0;
    uint16_t encoding_ = 0;
    uint16_t language_ = 0;
    bool loading_ = false;
    std::vector<PlatformPair> groups_;
    std::vector<uint16_t> languages_;
    bool filling_ = false;
    bool pending_ = false;  // typed since the texts were last stored
    // Per box: the user was told that a text past the box's length was not
    // taken whole, and the box is still full.
    std::array<bool, NamingIdCount> toldFull_{};
    bool closing_ = false;
    bool refusing_ = false;  // a refusal is being shown
    // The texts shown were refused and not changed since: the dialog stays
    // on their language, so a click that would leave it (another platform
    // or language, Add, Delete, a box's check, OK) goes nowhere; it was
    // what left the refused box, and the refusal is told.
    bool refused_ = false;
    // The widgets whose clicks leave the texts shown.
    std::vector<QWidget*> leavingWidgets_;
    QGroupBox* platformsGroup_;  // " Platforms "
    QListWidget* platformList_;
    QGroupBox* languageGroup_;  // " Language "
    QListWidget* languageList_;
    QPushButton* addLanguageButton_;     // Add a language
    QPushButton* deleteLanguageButton_;  // Delete the language
    QGroupBox* namingGroup_;             // " Naming "
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
