// The character mapping dialog: for one glyph at a time, the codes that map
// to it in each 'cmap' subtable; codes are added and removed, and a Unicode
// subtable can be added. Every change goes into the font at once (OK and
// Cancel only close) and is not recorded for undo.
#pragma once

#include "CharacterMapping.h"

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace zel {

class Font;

class MappingDialog : public QDialog {
public:
    // The glyph shown starts at glyph ID 0.
    explicit MappingDialog(Font& font, QWidget* parent = nullptr);

    QGroupBox* tablesGroup;  // " Mapping tables "
    QListWidget* tableList;
    QPushButton* addTableButton;     // Add...
    QPushButton* deleteTableButton;  // Delete (a subtable: not offered)
    QGroupBox* glyphGroup;           // " Glyph: N "
    QLabel* glyphImage;
    QScrollBar* glyphScrollBar;
    QGroupBox* mappingsGroup;  // " Mappings "
    QListWidget* mappingList;
    QPushButton* addMappingButton;     // Add
    QPushButton* deleteMappingButton;  // Delete
    QSpinBox* codeSpinBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    uint16_t glyph = 0;

    void ShowFontValues();
    void OnTableSelected();
    void OnGlyphScrolled();
    void AddMappingTable();
    void AddMapping();
    void DeleteMapping();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowGlyphPreview();
    uint16_t SelectedTable() const;

    Font& font_;
    CharacterMapping mapping_;
    bool filling_ = false;
};

}  // namespace zel
