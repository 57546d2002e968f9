// The platform dialog: the platform and encoding pairs that have name
// records; a pair is deleted with its name records and its 'cmap' subtable,
// and the Microsoft Symbol pair can be added. Every change goes into the
// font at once (OK and Cancel only close) and is not recorded for undo.
#pragma once

#include "zel/app/tables/core/PlatformNaming.h"

#include <QDialog>

#include <vector>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace zel {

class Font;
class UserPrompts;

class PlatformDialog : public QDialog {
public:
    PlatformDialog(Font& font, UserPrompts& prompts, QWidget* parent = nullptr);

    void FillPlatformList();
    // The Delete button asks first; the Delete key does not.
    void OnDeleteClicked();
    void DeletePlatform();
    void AddPlatform();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Font& font_;
    UserPrompts& prompts_;
    std::vector<PlatformPair> groups_;
    QGroupBox* platformsGroup_;  // " Platforms "
    QListWidget* platformList_;
    QPushButton* addButton_;     // Add
    QPushButton* changeButton_;  // Change (no action)
    QPushButton* deleteButton_;  // Delete
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
