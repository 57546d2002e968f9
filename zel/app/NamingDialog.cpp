/*
 * Edits the 'name' table strings, one platform/encoding pair and language at a time. Each name ID
 * has a check box for whether the record is kept and a line edit for its text. Selecting a
 * platform lists its languages, and selecting a language loads the boxes. Texts are written back
 * through StoreLanguage when a box is ticked or unticked, when an edit loses focus, or when OK is
 * pressed. filling_ keeps list refills from re-entering the selection handlers; loading and
 * closing_ stop writes while boxes are being loaded or the dialog is closing.
 */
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

namespace zel {

namespace {

// Captions indexed by name ID, in the same order as nameChecks and nameEdits.
const char* const kCaptions[NamingIdCount] = {
    "Include copyright notice:",       "Include font family name:", "Include font subfamily name:",
    "Include unique font identifier:", "Include full font name:",   "Include version string:",
    "Include postscript name:",        "Include trademark:",
};

}  // namespace

NamingDialog::NamingDialog(Font& font, QWidget* parent) : QDialog(parent), font_(font) {
    setWindowTitle(QStringLiteral("Naming Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    platformsGroup = new QGroupBox(QStringLiteral(" Platforms "), this);
    platformList = new QListWidget(platformsGroup);
    platformList->setObjectName(QStringLiteral("platformList"));
    auto* platforms = new QVBoxLayout(platformsGroup);
    platforms->addWidget(platformList);

    languageGroup = new QGroupBox(QStringLiteral(" Language "), this);
    languageList = new QListWidget(languageGroup);
    languageList->setObjectName(QStringLiteral("languageList"));
    addLanguageButton = new QPushButton(QStringLiteral("Add"), languageGroup);
    deleteLanguageButton = new QPushButton(QStringLiteral("Delete"), languageGroup);
    auto* languageButtons = new QVBoxLayout;
    languageButtons->addWidget(addLanguageButton);
    languageButtons->addWidget(deleteLanguageButton);
    languageButtons->addStretch();
    auto* languages = new QHBoxLayout(languageGroup);
    languages->addWidget(languageList, 1);
    languages->addLayout(languageButtons);

    namingGroup = new QGroupBox(QStringLiteral(" Naming "), this);
    auto* naming = new QGridLayout(namingGroup);
    for (int i = 0; i < NamingIdCount; ++i) {
        nameChecks[i] = new QCheckBox(QString::fromLatin1(kCaptions[i]), namingGroup);
        // Object names count from 1, so index 0 becomes "nameCheck1".
        nameChecks[i]->setObjectName(QStringLiteral("nameCheck%1").arg(i + 1));
        nameEdits[i] = new QLineEdit(namingGroup);
        nameEdits[i]->setObjectName(QStringLiteral("nameEdit%1").arg(i + 1));
        nameEdits[i]->setMaxLength(static_cast<int>(NameTable::MaxEntryLength));
        nameEdits[i]->installEventFilter(this);
        naming->addWidget(nameChecks[i], i, 0);
        naming->addWidget(nameEdits[i], i, 1);
        connect(nameChecks[i], &QCheckBox::clicked, this, [this] { OnNameBoxClicked(); });
        // textEdited fires only on user typing, not on setText, so pending_ marks text that has
        // not been stored yet.
        connect(nameEdits[i], &QLineEdit::textEdited, this, [this] { pending_ = true; });
    }
    naming->setColumnStretch(1, 1);

    const DialogButtons buttons = MakeDialogButtons(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    helpButton = buttons.help;

    auto* grid = new QGridLayout(this);
    grid->addWidget(platformsGroup, 0, 0);
    grid->addWidget(languageGroup, 0, 1);
    grid->addWidget(namingGroup, 1, 0, 1, 2);
    grid->addLayout(buttons.row, 2, 0, 1, 2);
    setFixedSize(sizeHint().expandedTo(QSize(536, 458)));

    connect(platformList, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) OnPlatformSelected();
    });
    connect(languageList, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) OnLanguageSelected();
    });
    connect(addLanguageButton, &QPushButton::clicked, this, [this] { AddLanguage(); });
    connect(deleteLanguageButton, &QPushButton::clicked, this, [this] { DeleteLanguage(); });
}

void NamingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowFontValues();
}

// A group is usable only when the font has platform groups and one of them is selected.
bool NamingDialog::HasGroup() const { return !groups_.empty() && platformList->currentRow() >= 0; }

void NamingDialog::ShowFontValues() {
    groups_ = PlatformGroups(font_.name.get());
    // filling_ keeps currentRowChanged from running OnPlatformSelected for each row while the list
    // is rebuilt; it is called once below.
    filling_ = true;
    platformList->clear();
    for (const std::string& line : PlatformLines(groups_)) platformList->addItem(QString::fromStdString(line));
    if (platformList->count() > 0) platformList->setCurrentRow(0);
    filling_ = false;
    const bool any = !groups_.empty();
    for (QGroupBox* g : {platformsGroup, languageGroup, namingGroup}) g->setEnabled(any);
    if (!any) return;
    OnPlatformSelected();
    platformList->setFocus();
}

void NamingDialog::OnPlatformSelected() {
    const int row = platformList->currentRow();
    // Guards against a row outside groups_, such as -1 when nothing is selected.
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    const PlatformPair group = groups_[static_cast<size_t>(row)];
    platform = group.platformID;
    encoding = group.encodingID;
    languages_ = GroupLanguages(font_.name.get(), group);
    filling_ = true;
    languageList->clear();
    for (uint16_t id : languages_) languageList->addItem(QString::number(id));
    if (languageList->count() > 0) languageList->setCurrentRow(0);
    filling_ = false;
    // With no languages, language falls back to 0.
    language = languages_.empty() ? 0 : languages_.front();
    // The last language of a group cannot be deleted; DeleteLanguage enforces the same rule.
    deleteLanguageButton->setEnabled(languages_.size() > 1);
    OnLanguageSelected();
}

void NamingDialog::OnLanguageSelected() {
    const int row = languageList->currentRow();
    if (row >= 0 && row < static_cast<int>(languages_.size())) language = languages_[static_cast<size_t>(row)];
    // While loading is set, StoreNameTexts does nothing, so boxes that are only half refilled are
    // never written to the font.
    loading = true;
    const NamingBoxes boxes = ShowLanguage(font_.name.get(), {platform, encoding}, language);
    for (int i = 0; i < NamingIdCount; ++i) {
        // Each edit is scrolled back to its start, so long texts show their beginning.
        nameEdits[i]->setText(QString::fromStdU16String(boxes[i].text));
        nameEdits[i]->setCursorPosition(0);
        nameChecks[i]->setChecked(boxes[i].included);
    }
    EnableEdits();
    // The subfamily name is always included.
    nameChecks[SubfamilyNameId]->setChecked(true);
    nameChecks[SubfamilyNameId]->setEnabled(false);
    // The texts just loaded match the font, so there is nothing to store.
    pending_ = false;
    loading = false;
}

void NamingDialog::EnableEdits() {
    // An edit's enabled state is what StoreNameTexts reads as "included", so it must follow its
    // check box.
    for (int i = 0; i < NamingIdCount; ++i) nameEdits[i]->setEnabled(nameChecks[i]->isChecked());
}

void NamingDialog::OnNameBoxClicked() {
    EnableEdits();
    // A tick change is stored at once, unless the boxes are being loaded.
    if (!loading) StoreNameTexts();
}

void NamingDialog::StoreNameTexts() {
    // closing_ stops focus-out events raised while the dialog closes from storing text, such as on
    // Escape.
    if (closing_ || loading || !font_.name || !HasGroup()) return;
    NamingBoxes boxes;
    for (int i = 0; i < NamingIdCount; ++i)
        boxes[i] = {nameEdits[i]->isEnabled(), nameEdits[i]->text().left(NameTable::MaxEntryLength).toStdU16String()};
    StoreLanguage(font_.name.get(), {platform, encoding}, language, boxes);
    pending_ = false;
}

void NamingDialog::AddLanguage() {
    if (!HasGroup()) return;
    // The call is qualified so it reaches the namespace function rather than this member of the
    // same name.
    const AddLanguageResult result = zel::AddLanguage(font_.name.get(), {platform, encoding}, language);
    if (result != AddLanguageResult::Added) {
        // Results other than Added are reported only when their message is non-empty.
        if (*AddLanguageMessage(result)) Prompts().Information(this, QString::fromLatin1(AddLanguageMessage(result)));
        return;
    }
    // Rebuilds the language list so the new language appears; the selection returns to the first
    // language.
    OnPlatformSelected();
}

void NamingDialog::DeleteLanguage() {
    if (!HasGroup() || languages_.size() < 2) return;
    zel::DeleteLanguage(font_.name.get(), {platform, encoding}, language);
    OnPlatformSelected();
}

void NamingDialog::done(int result) {
    // OK keeps what was typed in the box that still has the focus (Enter
    // does not leave it); Escape, which does not leave it either, drops it.
    if (result == QDialog::Accepted && pending_) StoreNameTexts();
    // closing_ is held for the whole of QDialog::done, so focus leaving an edit while the window
    // closes stores nothing.
    closing_ = true;
    QDialog::done(result);
    closing_ = false;
}

bool NamingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming up, or the edit box's own menu, is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (QLineEdit* e : nameEdits)
                if (watched == e) StoreNameTexts();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
