/*
 * Edits the font's 'cmap' table one glyph at a time. The constructor copies the table into
 * mappings_ and wraps that copy in the CharacterMapping mapping_, together with the glyph count.
 * Each time the dialog is shown, ShowFontValues lists the subtables, sets the glyph scroll bar and
 * the preview, and calls OnTableSelected. OnTableSelected lists the codes that map to the current
 * glyph in the selected subtable. Every add or delete goes through mapping_ first; StoreMappings
 * then hands the whole copy to the font. filling_ silences the table list's row signal while the
 * list is being rebuilt.
 */
#include "MappingDialog.h"

#include "zel/app/program/ApplicationHelp.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/app/widgets/GlyphPreview.h"
#include "zel/model/Font.h"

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
#include <limits>

namespace zel {

namespace {

// The code box takes whatever code is typed, so that a code past the
// mapping table's range is refused with a word on Add instead of being cut
// while it is typed; its arrows stay within 0..MaxCode.
class CodeSpinBox final : public QSpinBox {
public:
    // The range runs to the int maximum, so a typed code is never cut while it is typed;
    // AddMapping checks it against MaxCode instead.
    explicit CodeSpinBox(QWidget* parent) : QSpinBox(parent) { setRange(0, std::numeric_limits<int>::max()); }

protected:
    // The sum is taken in int64_t so that a step from a typed value near the int maximum cannot
    // overflow. The result is clamped to 0..MaxCode, so stepping up from a value above MaxCode
    // lands on MaxCode. selectAll lets the next keystroke replace the whole value.
    void stepBy(int steps) override {
        setValue(static_cast<int>(std::clamp(int64_t{value()} + steps, int64_t{0}, CharacterMapping::MaxCode)));
        selectAll();
    }
    // Above MaxCode only the down arrow is enabled; at 0 only the up arrow is.
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (value() > 0) enabled |= StepDownEnabled;
        if (value() < CharacterMapping::MaxCode) enabled |= StepUpEnabled;
        return enabled;
    }
};

}  // namespace

// mapping_ receives a pointer into mappings_, which relies on mappings_ being declared first so
// that it is built first. The pointer is null when the font has no 'cmap' table.
MappingDialog::MappingDialog(Font& font, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      font_(font),
      prompts_(prompts),
      mappings_(CopyOf(font.Cmap())),
      mapping_(mappings_ ? &*mappings_ : nullptr, font.GlyphCount()) {
    setWindowTitle(QStringLiteral("Mapping dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    tablesGroup_ = new QGroupBox(QStringLiteral(" Mapping tables "), this);
    tablesGroup_->setObjectName(QStringLiteral("tablesGroup"));
    tableList_ = new QListWidget(tablesGroup_);
    tableList_->setObjectName(QStringLiteral("tableList"));
    addTableButton_ = new QPushButton(QStringLiteral("Add..."), tablesGroup_);
    addTableButton_->setObjectName(QStringLiteral("addTableButton"));
    deleteTableButton_ = new QPushButton(QStringLiteral("Delete"), tablesGroup_);
    deleteTableButton_->setObjectName(QStringLiteral("deleteTableButton"));
    // Subtables are deleted with their platform (the platform dialog).
    deleteTableButton_->setEnabled(false);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(addTableButton_);
    tableButtons->addWidget(deleteTableButton_);
    auto* tables = new QVBoxLayout(tablesGroup_);
    tables->addWidget(tableList_);
    tables->addLayout(tableButtons);

    // The preview frame supplies the glyph group, its image label and the scroll bar; all three
    // are kept as members.
    const GlyphPreviewFrame preview(this, QSize(GlyphPreviewWidth, GlyphPreviewHeight));
    glyphGroup_ = preview.Group();
    glyphImage_ = preview.Image();
    glyphScrollBar_ = preview.Scroll();

    mappingsGroup_ = new QGroupBox(QStringLiteral(" Mappings "), this);
    mappingsGroup_->setObjectName(QStringLiteral("mappingsGroup"));
    mappingList_ = new QListWidget(mappingsGroup_);
    mappingList_->setObjectName(QStringLiteral("mappingList"));
    addMappingButton_ = new QPushButton(QStringLiteral("Add"), mappingsGroup_);
    addMappingButton_->setObjectName(QStringLiteral("addMappingButton"));
    deleteMappingButton_ = new QPushButton(QStringLiteral("Delete"), mappingsGroup_);
    deleteMappingButton_->setObjectName(QStringLiteral("deleteMappingButton"));
    codeSpinBox_ = new CodeSpinBox(mappingsGroup_);
    codeSpinBox_->setObjectName(QStringLiteral("codeSpinBox"));
    codeSpinBox_->setValue(0);
    auto* codeColumn = new QVBoxLayout;
    codeColumn->addWidget(codeSpinBox_);
    codeColumn->addWidget(addMappingButton_);
    codeColumn->addWidget(deleteMappingButton_);
    codeColumn->addStretch();
    auto* codes = new QHBoxLayout(mappingsGroup_);
    codes->addWidget(mappingList_, 1);
    codes->addLayout(codeColumn);

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();
    OfferApplicationHelp(helpButton_, QStringLiteral("tables.html#cmap"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(tablesGroup_, 0, 0);
    grid->addWidget(glyphGroup_, 0, 1);
    grid->addWidget(mappingsGroup_, 1, 0, 1, 2);
    grid->addLayout(buttons.Row(), 2, 0, 1, 2);
    // The size is fixed at 354x364, or larger where the layout's size hint needs more.
    setFixedSize(sizeHint().expandedTo(QSize(354, 364)));

    // While ShowFontValues rebuilds the list, filling_ blocks this slot; ShowFontValues then calls
    // OnTableSelected once itself.
    connect(tableList_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) OnTableSelected();
    });
    connect(glyphScrollBar_, &QScrollBar::valueChanged, this, [this] { OnGlyphScrolled(); });
    connect(addTableButton_, &QPushButton::clicked, this, [this] { AddMappingTable(); });
    connect(addMappingButton_, &QPushButton::clicked, this, [this] { AddMapping(); });
    connect(deleteMappingButton_, &QPushButton::clicked, this, [this] { DeleteMapping(); });
    // The filter turns Insert and Delete keys on either list into the matching button actions.
    tableList_->installEventFilter(this);
    mappingList_->installEventFilter(this);
}

// The lists are refilled on every show, so changes made to the font since the last show appear.
void MappingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowFontValues();
}

// Subtables are numbered from 1 and 0 means none selected: row 0 gives table 1, row 2 gives table
// 3, and no selection (-1) gives 0.
uint16_t MappingDialog::SelectedTable() const {
    const int row = tableList_->currentRow();
    return row < 0 ? 0 : static_cast<uint16_t>(row + 1);
}

void MappingDialog::ShowFontValues() {
    filling_ = true;
    tableList_->clear();
    for (const std::string& line : mapping_.TableLines()) tableList_->addItem(QString::fromStdString(line));
    if (tableList_->count() > 0) tableList_->setCurrentRow(0);
    filling_ = false;
    // Without a usable mapping the three groups are disabled, and the method returns before it
    // touches the glyph range.
    const bool usable = mapping_.Usable();
    for (QGroupBox* g : {tablesGroup_, glyphGroup_, mappingsGroup_}) g->setEnabled(usable);
    if (!usable) return;
    // This keeps the glyph inside the font: glyph 40 in a font that now has 30 glyphs becomes 29.
    glyph_ = std::min(glyph_, GlyphId(font_.GlyphCount() - 1));
    {
        // The blocker stops setValue from firing OnGlyphScrolled, which would otherwise redraw the
        // preview and relist the codes a second time.
        const QSignalBlocker block(glyphScrollBar_);
        glyphScrollBar_->setRange(0, font_.GlyphCount() - 1);
        glyphScrollBar_->setValue(glyph_.Value());
    }
    ShowGlyphPreview();
    OnTableSelected();
    tableList_->setFocus();
}

void MappingDialog::ShowGlyphPreview() {
    glyphGroup_->setTitle(GlyphGroupTitle(glyph_));
    glyphImage_->setPixmap(QPixmap::fromImage(GlyphPreviewImage(font_, glyph_, glyphImage_->size())));
}

void MappingDialog::OnGlyphScrolled() {
    glyph_ = GlyphId(glyphScrollBar_->value());
    ShowGlyphPreview();
    OnTableSelected();
}

// Delete is enabled only while at least one code is listed for the glyph.
void MappingDialog::OnTableSelected() {
    mappingList_->clear();
    for (uint16_t code : mapping_.GlyphCodes(SelectedTable(), glyph_)) mappingList_->addItem(QString::number(code));
    if (mappingList_->count() > 0) mappingList_->setCurrentRow(0);
    deleteMappingButton_->setEnabled(mappingList_->count() > 0);
}

void MappingDialog::AddMappingTable() {
    // The disabled check matters because the Insert key reaches this method without going through
    // the button.
    if (!tablesGroup_->isEnabled()) return;
    // Only one Unicode subtable is added. When one already exists, its row (its number minus one)
    // is selected and the user is told.
    if (const uint16_t existing = mapping_.UnicodeTable()) {
        tableList_->setCurrentRow(existing - 1);
        prompts_.Information(this, QString::fromLatin1(CharacterMapping::UnicodeTableExistsMessage()));
        return;
    }
    if (prompts_.Confirm(this, QStringLiteral("Add a mapping table ?"), false) != UserPrompts::Answer::Yes) return;
    mapping_.AddUnicodeTable();
    StoreMappings();
    ShowFontValues();
}

void MappingDialog::AddMapping() {
    const uint16_t table = SelectedTable();
    if (table == 0 || !mappingsGroup_->isEnabled()) return;
    // The current row, or 0 when none is selected, is remembered so the selection can be restored
    // after the list is rebuilt.
    const int k = std::max(0, mappingList_->currentRow());
    // A code above MaxCode is refused before the value is narrowed to uint16_t below.
    if (const int typed = codeSpinBox_->value(); typed > CharacterMapping::MaxCode) {
        prompts_.Information(this, QString::fromStdString(CharacterMapping::CodeTooLargeMessage(typed)));
        return;
    }
    const uint16_t code = static_cast<uint16_t>(codeSpinBox_->value());
    using Check = CharacterMapping::AddCheck;
    switch (mapping_.CheckAdd(table, code, glyph_)) {
        case Check::NoTable:
            return;
        case Check::AlreadyHere:
            prompts_.Information(this, QStringLiteral("Is already mapped to this glyph."));
            break;
        // A code that already maps to another glyph is moved to this glyph only after the user
        // confirms.
        case Check::MappedElsewhere:
            if (prompts_.Confirm(this, QStringLiteral("Already exists, remove old one ?"), false) ==
                UserPrompts::Answer::Yes) {
                mapping_.MapCode(table, code, glyph_);
                StoreMappings();
            }
            break;
        case Check::Full:
            prompts_.Information(this, QString::fromLatin1(CharacterMapping::FullMessage()));
            break;
        case Check::Free:
            mapping_.MapCode(table, code, glyph_);
            StoreMappings();
            break;
    }
    OnTableSelected();
    // The remembered row is clamped to the new list: row 3 with two codes left becomes row 1.
    if (mappingList_->count() > 0) mappingList_->setCurrentRow(std::min(k, mappingList_->count() - 1));
}

// Without a 'cmap' copy nothing is stored; a failure in SetMappings is shown to the user.
void MappingDialog::StoreMappings() {
    if (mappings_) ShowModelFailure(prompts_, font_.SetMappings(*mappings_));
}

void MappingDialog::DeleteMapping() {
    const uint16_t table = SelectedTable();
    const int line = mappingList_->currentRow();
    if (table == 0 || line < 0 || !mappingsGroup_->isEnabled()) return;
    // When DeleteLine returns the removed code, it is put in the code box so the code can be added
    // again.
    const auto code = mapping_.DeleteLine(table, glyph_, static_cast<size_t>(line));
    StoreMappings();
    if (code) codeSpinBox_->setValue(*code);
    OnTableSelected();
    // The selection stays on the same line, clamped to the shorter list.
    if (mappingList_->count() > 0) mappingList_->setCurrentRow(std::min(line, mappingList_->count() - 1));
}

bool MappingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == tableList_ || watched == mappingList_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Insert and Delete without modifiers are handled. They are consumed even when
        // nothing happens, as with Delete in the table list.
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
            const bool insert = key->key() == Qt::Key_Insert;
            if (watched == tableList_) {
                // Delete in the table list does nothing, as its button.
                if (insert) AddMappingTable();
            } else if (insert) {
                AddMapping();
            } else {
                DeleteMapping();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
