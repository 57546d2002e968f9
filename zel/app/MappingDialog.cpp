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

MappingDialog::MappingDialog(Font& font, QWidget* parent)
    : QDialog(parent), font_(font), mapping_(font.cmap.get(), font.GetGlyphCount()) {
    setWindowTitle(QStringLiteral("Mapping dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral(" Mapping tables "), this);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BitBtn4 = new QPushButton(QStringLiteral("Add..."), GroupBox1);
    BitBtn3 = new QPushButton(QStringLiteral("Delete"), GroupBox1);
    // Subtables are deleted with their platform (the platform dialog).
    BitBtn3->setEnabled(false);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(BitBtn4);
    tableButtons->addWidget(BitBtn3);
    auto* tables = new QVBoxLayout(GroupBox1);
    tables->addWidget(ListBox1);
    tables->addLayout(tableButtons);

    const GlyphPreviewFrame preview = MakeGlyphPreviewFrame(this, QSize(GlyphPreviewWidth, GlyphPreviewHeight));
    GroupBox2 = preview.group;
    Image1 = preview.image;
    ScrollBar1 = preview.scroll;

    GroupBox3 = new QGroupBox(QStringLiteral(" Mappings "), this);
    ListBox2 = new QListWidget(GroupBox3);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    BitBtn1 = new QPushButton(QStringLiteral("Add"), GroupBox3);
    BitBtn2 = new QPushButton(QStringLiteral("Delete"), GroupBox3);
    SpinEdit1 = new QSpinBox(GroupBox3);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 65535);
    SpinEdit1->setValue(0);
    auto* codeColumn = new QVBoxLayout;
    codeColumn->addWidget(SpinEdit1);
    codeColumn->addWidget(BitBtn1);
    codeColumn->addWidget(BitBtn2);
    codeColumn->addStretch();
    auto* codes = new QHBoxLayout(GroupBox3);
    codes->addWidget(ListBox2, 1);
    codes->addLayout(codeColumn);

    const DialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpBtn = buttons.Help;
    OfferApplicationHelp(HelpBtn, QStringLiteral("tables.html#cmap"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 0, 1);
    grid->addWidget(GroupBox3, 1, 0, 1, 2);
    grid->addLayout(buttons.Row, 2, 0, 1, 2);
    setFixedSize(sizeHint().expandedTo(QSize(354, 364)));

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) ListBox1Click();
    });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { AddMappingTable(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { AddMapping(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { DeleteMapping(); });
    ListBox1->installEventFilter(this);
    ListBox2->installEventFilter(this);
}

void MappingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

uint16_t MappingDialog::SelectedTable() const {
    const int row = ListBox1->currentRow();
    return row < 0 ? 0 : static_cast<uint16_t>(row + 1);
}

void MappingDialog::FormShow() {
    filling_ = true;
    ListBox1->clear();
    for (const std::string& line : mapping_.TableLines()) ListBox1->addItem(QString::fromStdString(line));
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    filling_ = false;
    const bool usable = mapping_.Usable();
    for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3}) g->setEnabled(usable);
    if (!usable) return;
    Glyph = std::min<uint16_t>(Glyph, static_cast<uint16_t>(font_.GetGlyphCount() - 1));
    {
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setRange(0, font_.GetGlyphCount() - 1);
        ScrollBar1->setValue(Glyph);
    }
    ShowGlyphPreview();
    ListBox1Click();
    ListBox1->setFocus();
}

void MappingDialog::ShowGlyphPreview() {
    GroupBox2->setTitle(QStringLiteral(" Glyph: %1 ").arg(Glyph));
    Image1->setPixmap(QPixmap::fromImage(GlyphPreviewImage(font_, Glyph, Image1->size())));
}

void MappingDialog::ScrollBar1Change() {
    Glyph = static_cast<uint16_t>(ScrollBar1->value());
    ShowGlyphPreview();
    ListBox1Click();
}

void MappingDialog::ListBox1Click() {
    ListBox2->clear();
    for (uint16_t code : mapping_.GlyphCodes(SelectedTable(), Glyph)) ListBox2->addItem(QString::number(code));
    if (ListBox2->count() > 0) ListBox2->setCurrentRow(0);
    BitBtn2->setEnabled(ListBox2->count() > 0);
}

void MappingDialog::AddMappingTable() {
    if (!GroupBox1->isEnabled()) return;
    if (const uint16_t existing = mapping_.UnicodeTable()) {
        ListBox1->setCurrentRow(existing - 1);
        Prompts().Information(this, QString::fromLatin1(CharacterMapping::UnicodeTableExistsMessage()));
        return;
    }
    if (Prompts().Confirm(this, QStringLiteral("Add a mapping table ?"), false) != UserPrompts::Answer::Yes) return;
    mapping_.AddUnicodeTable();
    FormShow();
}

void MappingDialog::AddMapping() {
    const uint16_t table = SelectedTable();
    if (table == 0 || !GroupBox3->isEnabled()) return;
    const int k = std::max(0, ListBox2->currentRow());
    const uint16_t code = static_cast<uint16_t>(SpinEdit1->value());
    using Check = CharacterMapping::AddCheck;
    switch (mapping_.CheckAdd(table, code, Glyph)) {
        case Check::NoTable:
            return;
        case Check::AlreadyHere:
            Prompts().Information(this, QStringLiteral("Is already mapped to this glyph."));
            break;
        case Check::MappedElsewhere:
            if (Prompts().Confirm(this, QStringLiteral("Already exists, remove old one ?"), false) ==
                UserPrompts::Answer::Yes)
                mapping_.MapCode(table, code, Glyph);
            break;
        case Check::Full:
            Prompts().Information(this, QString::fromLatin1(CharacterMapping::FullMessage()));
            break;
        case Check::Free:
            mapping_.MapCode(table, code, Glyph);
            break;
    }
    ListBox1Click();
    if (ListBox2->count() > 0) ListBox2->setCurrentRow(std::min(k, ListBox2->count() - 1));
}

void MappingDialog::DeleteMapping() {
    const uint16_t table = SelectedTable();
    const int line = ListBox2->currentRow();
    if (table == 0 || line < 0 || !GroupBox3->isEnabled()) return;
    if (const auto code = mapping_.DeleteLine(table, Glyph, static_cast<size_t>(line))) SpinEdit1->setValue(*code);
    ListBox1Click();
    if (ListBox2->count() > 0) ListBox2->setCurrentRow(std::min(line, ListBox2->count() - 1));
}

bool MappingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == ListBox1 || watched == ListBox2)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
            const bool insert = key->key() == Qt::Key_Insert;
            if (watched == ListBox1) {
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
