#include "NamingDialog.h"

#include "DialogButtons.h"
#include "Font.h"
#include "UserPrompts.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kCaptions[NamingIdCount] = {
    "Include copyright notice:",       "Include font family name:", "Include font subfamily name:",
    "Include unique font identifier:", "Include full font name:",   "Include version string:",
    "Include postscript name:",        "Include trademark:",
};

}  // namespace

NamingDialog::NamingDialog(Font& font, QWidget* parent) : QDialog(parent), font_(font) {
    setWindowTitle(QStringLiteral("Naming Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral(" Platforms "), this);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto* platforms = new QVBoxLayout(GroupBox1);
    platforms->addWidget(ListBox1);

    GroupBox3 = new QGroupBox(QStringLiteral(" Language "), this);
    ListBox2 = new QListWidget(GroupBox3);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    BitBtn1 = new QPushButton(QStringLiteral("Add"), GroupBox3);
    BitBtn2 = new QPushButton(QStringLiteral("Delete"), GroupBox3);
    auto* languageButtons = new QVBoxLayout;
    languageButtons->addWidget(BitBtn1);
    languageButtons->addWidget(BitBtn2);
    languageButtons->addStretch();
    auto* languages = new QHBoxLayout(GroupBox3);
    languages->addWidget(ListBox2, 1);
    languages->addLayout(languageButtons);

    GroupBox4 = new QGroupBox(QStringLiteral(" Naming "), this);
    auto* naming = new QGridLayout(GroupBox4);
    for (int i = 0; i < NamingIdCount; ++i) {
        CheckBoxes[i] = new QCheckBox(QString::fromLatin1(kCaptions[i]), GroupBox4);
        CheckBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        Edits[i] = new QLineEdit(GroupBox4);
        Edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edits[i]->setMaxLength(static_cast<int>(NameTable::MaxEntryLength));
        Edits[i]->installEventFilter(this);
        naming->addWidget(CheckBoxes[i], i, 0);
        naming->addWidget(Edits[i], i, 1);
        connect(CheckBoxes[i], &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
        connect(Edits[i], &QLineEdit::textEdited, this, [this] { pending_ = true; });
    }
    naming->setColumnStretch(1, 1);

    const DialogButtons buttons = MakeDialogButtons(this);
    OKButton = buttons.OK;
    CancelButton = buttons.Cancel;
    HelpBtn = buttons.Help;

    auto* grid = new QGridLayout(this);
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox3, 0, 1);
    grid->addWidget(GroupBox4, 1, 0, 1, 2);
    grid->addLayout(buttons.Row, 2, 0, 1, 2);
    setFixedSize(sizeHint().expandedTo(QSize(536, 458)));

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) ListBox1Click();
    });
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) ListBox2Click();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { AddLanguage(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { DeleteLanguage(); });
}

void NamingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

bool NamingDialog::HasGroup() const { return !groups_.empty() && ListBox1->currentRow() >= 0; }

void NamingDialog::FormShow() {
    groups_ = PlatformGroups(font_.name.get());
    filling_ = true;
    ListBox1->clear();
    for (const std::string& line : PlatformLines(groups_)) ListBox1->addItem(QString::fromStdString(line));
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    filling_ = false;
    const bool any = !groups_.empty();
    for (QGroupBox* g : {GroupBox1, GroupBox3, GroupBox4}) g->setEnabled(any);
    if (!any) return;
    ListBox1Click();
    ListBox1->setFocus();
}

void NamingDialog::ListBox1Click() {
    const int row = ListBox1->currentRow();
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    const PlatformPair group = groups_[static_cast<size_t>(row)];
    Platform = group.platformID;
    Encoding = group.encodingID;
    languages_ = GroupLanguages(font_.name.get(), group);
    filling_ = true;
    ListBox2->clear();
    for (uint16_t language : languages_) ListBox2->addItem(QString::number(language));
    if (ListBox2->count() > 0) ListBox2->setCurrentRow(0);
    filling_ = false;
    Language = languages_.empty() ? 0 : languages_.front();
    BitBtn2->setEnabled(languages_.size() > 1);
    ListBox2Click();
}

void NamingDialog::ListBox2Click() {
    const int row = ListBox2->currentRow();
    if (row >= 0 && row < static_cast<int>(languages_.size())) Language = languages_[static_cast<size_t>(row)];
    Loading = true;
    const NamingBoxes boxes = ShowLanguage(font_.name.get(), {Platform, Encoding}, Language);
    for (int i = 0; i < NamingIdCount; ++i) {
        Edits[i]->setText(QString::fromStdU16String(boxes[i].text));
        Edits[i]->setCursorPosition(0);
        CheckBoxes[i]->setChecked(boxes[i].included);
    }
    EnableEdits();
    // The subfamily name is always included.
    CheckBoxes[SubfamilyNameId]->setChecked(true);
    CheckBoxes[SubfamilyNameId]->setEnabled(false);
    pending_ = false;
    Loading = false;
}

void NamingDialog::EnableEdits() {
    for (int i = 0; i < NamingIdCount; ++i) Edits[i]->setEnabled(CheckBoxes[i]->isChecked());
}

void NamingDialog::CheckBox1Click() {
    EnableEdits();
    if (!Loading) Edit1Exit();
}

void NamingDialog::Edit1Exit() {
    if (closing_ || Loading || !font_.name || !HasGroup()) return;
    NamingBoxes boxes;
    for (int i = 0; i < NamingIdCount; ++i)
        boxes[i] = {Edits[i]->isEnabled(), Edits[i]->text().left(NameTable::MaxEntryLength).toStdU16String()};
    StoreLanguage(font_.name.get(), {Platform, Encoding}, Language, boxes);
    pending_ = false;
}

void NamingDialog::AddLanguage() {
    if (!HasGroup()) return;
    const AddLanguageResult result = ::AddLanguage(font_.name.get(), {Platform, Encoding}, Language);
    if (result != AddLanguageResult::Added) {
        if (*AddLanguageMessage(result)) Prompts().Information(this, QString::fromLatin1(AddLanguageMessage(result)));
        return;
    }
    ListBox1Click();
}

void NamingDialog::DeleteLanguage() {
    if (!HasGroup() || languages_.size() < 2) return;
    ::DeleteLanguage(font_.name.get(), {Platform, Encoding}, Language);
    ListBox1Click();
}

void NamingDialog::done(int result) {
    // OK keeps what was typed in the box that still has the focus (Enter
    // does not leave it); Escape, which does not leave it either, drops it.
    if (result == QDialog::Accepted && pending_) Edit1Exit();
    closing_ = true;
    QDialog::done(result);
    closing_ = false;
}

bool NamingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming up, or the edit box's own menu, is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (QLineEdit* e : Edits)
                if (watched == e) Edit1Exit();
        }
    }
    return QDialog::eventFilter(watched, event);
}
