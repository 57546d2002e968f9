/*
 * Lets the user view and edit, one glyph at a time, the character codes that map to that glyph in
 * each mapping table, and add a Unicode table. All table work goes through mapping_, a
 * CharacterMapping built over the font's 'cmap' and glyph count. The dialog code only fills lists
 * from it and passes on the user's choices. Each show rebuilds the table list, then the glyph
 * preview, then the code list for the selected table and glyph. Every action ends by refilling the
 * code list, so the list always matches what mapping_ holds.
 */
#include "MappingDialog.h"

#include "ApplicationHelp.h"
#include "DialogButtons.h"
#include "Font.h"
#include "GlyphPreview.h"
#include "UserPrompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

MappingDialog::MappingDialog(Font& font, QWidget* parent)
    : QDialog(parent), font_(font), mapping_(font.cmap.get(), font.GetGlyphCount()) {
    setWindowTitle(QStringLiteral("Mapping dialog"));
    // Drops the title-bar help button; help is offered through helpButton instead.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    tablesGroup = new QGroupBox(QStringLiteral(" Mapping tables "), this);
    tableList = new QListWidget(tablesGroup);
    tableList->setObjectName(QStringLiteral("tableList"));
    addTableButton = new QPushButton(QStringLiteral("Add..."), tablesGroup);
    deleteTableButton = new QPushButton(QStringLiteral("Delete"), tablesGroup);
    // Subtables are deleted with their platform (the platform dialog).
    deleteTableButton->setEnabled(false);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(addTableButton);
    tableButtons->addWidget(deleteTableButton);
    auto* tables = new QVBoxLayout(tablesGroup);
    tables->addWidget(tableList);
    tables->addLayout(tableButtons);

    const GlyphPreviewFrame preview = MakeGlyphPreviewFrame(this, QSize(GlyphPreviewWidth, GlyphPreviewHeight));
    glyphGroup = preview.group;
    glyphImage = preview.image;
    glyphScrollBar = preview.scroll;

    mappingsGroup = new QGroupBox(QStringLiteral(" Mappings "), this);
    mappingList = new QListWidget(mappingsGroup);
    mappingList->setObjectName(QStringLiteral("mappingList"));
    addMappingButton = new QPushButton(QStringLiteral("Add"), mappingsGroup);
    deleteMappingButton = new QPushButton(QStringLiteral("Delete"), mappingsGroup);
    codeSpinBox = new QSpinBox(mappingsGroup);
    codeSpinBox->setObjectName(QStringLiteral("codeSpinBox"));
    // The range matches the uint16_t that AddMapping casts the value to, so no code is cut short.
    codeSpinBox->setRange(0, 65535);
    codeSpinBox->setValue(0);
    auto* codeColumn = new QVBoxLayout;
    codeColumn->addWidget(codeSpinBox);
    codeColumn->addWidget(addMappingButton);
    codeColumn->addWidget(deleteMappingButton);
    codeColumn->addStretch();
    auto* codes = new QHBoxLayout(mappingsGroup);
    codes->addWidget(mappingList, 1);
    codes->addLayout(codeColumn);

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;
    OfferApplicationHelp(helpButton, QStringLiteral("tables.html#cmap"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(tablesGroup, 0, 0);
    grid->addWidget(glyphGroup, 0, 1);
    grid->addWidget(mappingsGroup, 1, 0, 1, 2);
    grid->addLayout(buttons.row, 2, 0, 1, 2);
    // The dialog is never smaller than 354 by 364, even if the layout asks for less.
    setFixedSize(sizeHint().expandedTo(QSize(354, 364)));

    // filling_ is set while ShowFontValues refills the table list, so clearing and refilling it
    // does not run OnTableSelected each time. ShowFontValues calls it once itself, after the glyph
    // has been clamped.
    connect(tableList, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) OnTableSelected();
    });
    connect(glyphScrollBar, &QScrollBar::valueChanged, this, [this] { OnGlyphScrolled(); });
    connect(addTableButton, &QPushButton::clicked, this, [this] { AddMappingTable(); });
    connect(addMappingButton, &QPushButton::clicked, this, [this] { AddMapping(); });
    connect(deleteMappingButton, &QPushButton::clicked, this, [this] { DeleteMapping(); });
    // Both lists pass their key presses through eventFilter, which maps Insert and Delete to the
    // buttons.
    tableList->installEventFilter(this);
    mappingList->installEventFilter(this);
}

// The font is read each time the dialog is shown, so a reopened dialog reflects changes made
// elsewhere.
void MappingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowFontValues();
}

uint16_t MappingDialog::SelectedTable() const {
    const int row = tableList->currentRow();
    // Table numbers start at 1 and 0 means none. For example, row 0 gives table 1 and no selection
    // (row -1) gives 0. AddMappingTable undoes this with existing - 1.
    return row < 0 ? 0 : static_cast<uint16_t>(row + 1);
}

void MappingDialog::ShowFontValues() {
    filling_ = true;
    tableList->clear();
    for (const std::string& line : mapping_.TableLines()) tableList->addItem(QString::fromStdString(line));
    if (tableList->count() > 0) tableList->setCurrentRow(0);
    filling_ = false;
    // When mapping_ is not usable, all three groups are disabled and nothing else is filled in.
    const bool usable = mapping_.Usable();
    for (QGroupBox* g : {tablesGroup, glyphGroup, mappingsGroup}) g->setEnabled(usable);
    if (!usable) return;
    // The glyph kept from an earlier show is clamped to the current glyph count. For example,
    // glyph 10 in a font of 5 glyphs becomes 4.
    glyph = std::min<uint16_t>(glyph, static_cast<uint16_t>(font_.GetGlyphCount() - 1));
    {
        // Blocks valueChanged so that setting the range and value does not run OnGlyphScrolled.
        // The preview and code list are refreshed once, just below.
        const QSignalBlocker block(glyphScrollBar);
        glyphScrollBar->setRange(0, font_.GetGlyphCount() - 1);
        glyphScrollBar->setValue(glyph);
    }
    ShowGlyphPreview();
    OnTableSelected();
    tableList->setFocus();
}

void MappingDialog::ShowGlyphPreview() {
    glyphGroup->setTitle(QStringLiteral(" Glyph: %1 ").arg(glyph));
    glyphImage->setPixmap(QPixmap::fromImage(GlyphPreviewImage(font_, glyph, glyphImage->size())));
}

void MappingDialog::OnGlyphScrolled() {
    glyph = static_cast<uint16_t>(glyphScrollBar->value());
    ShowGlyphPreview();
    OnTableSelected();
}

void MappingDialog::OnTableSelected() {
    mappingList->clear();
    // Refills with every code that maps to the current glyph in the selected table; with no table
    // selected, SelectedTable passes 0.
    for (uint16_t code : mapping_.GlyphCodes(SelectedTable(), glyph)) mappingList->addItem(QString::number(code));
    if (mappingList->count() > 0) mappingList->setCurrentRow(0);
    // Delete is offered only when there is a code to delete.
    deleteMappingButton->setEnabled(mappingList->count() > 0);
}

void MappingDialog::AddMappingTable() {
    // The group is disabled when mapping_ is not usable; this also covers the Insert key, which
    // bypasses the button.
    if (!tablesGroup->isEnabled()) return;
    // A non-zero result is the number of the existing Unicode table; only one is allowed, so that
    // table is selected and the user is told.
    if (const uint16_t existing = mapping_.UnicodeTable()) {
        tableList->setCurrentRow(existing - 1);
        Prompts().Information(this, QString::fromLatin1(CharacterMapping::UnicodeTableExistsMessage()));
        return;
    }
    if (Prompts().Confirm(this, QStringLiteral("Add a mapping table ?"), false) != UserPrompts::Answer::Yes) return;
    mapping_.AddUnicodeTable();
    // The whole dialog is refilled, because the table list has grown; the selection returns to the
    // first table.
    ShowFontValues();
}

void MappingDialog::AddMapping() {
    const uint16_t table = SelectedTable();
    if (table == 0 || !mappingsGroup->isEnabled()) return;
    // The selected row is remembered (0 if none) so it can be restored once the list is refilled.
    const int k = std::max(0, mappingList->currentRow());
    const uint16_t code = static_cast<uint16_t>(codeSpinBox->value());
    using Check = CharacterMapping::AddCheck;
    switch (mapping_.CheckAdd(table, code, glyph)) {
        case Check::NoTable:
            return;
        // AlreadyHere and Full only inform the user and change nothing.
        case Check::AlreadyHere:
            Prompts().Information(this, QStringLiteral("Is already mapped to this glyph."));
            break;
        case Check::MappedElsewhere:
            // Only a Yes to the prompt maps the code here; on No the table is left as it was.
            if (Prompts().Confirm(this, QStringLiteral("Already exists, remove old one ?"), false) ==
                UserPrompts::Answer::Yes)
                mapping_.MapCode(table, code, glyph);
            break;
        case Check::Full:
            Prompts().Information(this, QString::fromLatin1(CharacterMapping::FullMessage()));
            break;
        case Check::Free:
            mapping_.MapCode(table, code, glyph);
            break;
    }
    OnTableSelected();
    // Puts the selection back at the same row, or the last row if the list got shorter.
    if (mappingList->count() > 0) mappingList->setCurrentRow(std::min(k, mappingList->count() - 1));
}

void MappingDialog::DeleteMapping() {
    const uint16_t table = SelectedTable();
    const int line = mappingList->currentRow();
    if (table == 0 || line < 0 || !mappingsGroup->isEnabled()) return;
    // When DeleteLine hands back the removed code, it goes into the spin box, so Add can restore
    // it.
    if (const auto code = mapping_.DeleteLine(table, glyph, static_cast<size_t>(line))) codeSpinBox->setValue(*code);
    OnTableSelected();
    // For example, deleting row 2 of three codes leaves two, and the selection moves to row 1.
    if (mappingList->count() > 0) mappingList->setCurrentRow(std::min(line, mappingList->count() - 1));
}

bool MappingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == tableList || watched == mappingList)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only unmodified Insert and Delete are taken; every other key reaches the list as usual.
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
            const bool insert = key->key() == Qt::Key_Insert;
            if (watched == tableList) {
                // Delete in the table list does nothing, as its button.
                if (insert) AddMappingTable();
            } else if (insert) {
                AddMapping();
            } else {
                DeleteMapping();
            }
            // The key is consumed so the list does not handle it as well, even when nothing was
            // done.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
