// The character mapping dialog: for one glyph at a time, the codes that map
// to it in each 'cmap' subtable; codes are added and removed, and a Unicode
// subtable can be added. Every change goes into the font at once (OK and
// Cancel only close) and is not recorded for undo.
#pragma once

#include "zel/app/tables/core/CharacterMapping.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace zel {

class Font;
class UserPrompts;

class MappingDialog : public QDialog {
public:
    // The glyph shown starts at glyph ID 0.
    MappingDialog(Font& font, UserPrompts& prompts, QWidget* parent = nullptr);

    // The glyph shown.
    GlyphId Glyph() const { return glyph_; }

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
    // Gives the font the working copy of its 'cmap' table.
    void StoreMappings();

    Font& font_;
    UserPrompts& prompts_;
    GlyphId glyph_;
    std::optional<CmapTable> mappings_;  // the font's 'cmap' table as the dialog changes it
    CharacterMapping mapping_;
    bool filling_ = false;
    QGroupBox* tablesGroup_;  // " Mapping tables "
    QListWidget* tableList_;
    QPushButton* addTableButton_;     // Add...
    QPushButton* deleteTableButton_;  // Delete (a subtable: not offered)
    QGroupBox* glyphGroup_;           // " Glyph: N "
    QLabel* glyphImage_;
    QScrollBar* glyphScrollBar_;
    QGroupBox* mappingsGroup_;  // " Mappings "
    QListWidget* mappingList_;
    QPushButton* addMappingButton_;     // Add
    QPushButton* deleteMappingButton_;  // Delete
    QSpinBox* codeSpinBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
