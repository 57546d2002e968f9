/*
 * Edits the entries of the font's 'name' table for a chosen platform and encoding pair and a
 * chosen language. ShowFontValues, run on each show, groups the name records by platform pair.
 * Selecting a platform lists its languages, and selecting a language loads one check box and text
 * box per caption. Texts are stored when a name box loses focus, when a check box is clicked, or
 * when OK is pressed with unsaved typing. StoreNameTexts checks each text against the platform and
 * hands an edited copy of the table to Font::SetNames. The flags filling_, loading_, closing_,
 * pending_, refusing_ and refused_ keep list rebuilds, box loading and closing from storing. They
 * also make the mouse press that leaves a refused text go nowhere.
 */
#include "NamingDialog.h"

#include "zel/app/program/UserPrompts.h"
#include "zel/app/widgets/DialogButtons.h"
#include "zel/model/Font.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// There is one caption per name box, in box order; the caption is also quoted in the refusal
// message.
const char* const kCaptions[NamingIdCount] = {
    "Include copyright notice:",       "Include font family name:", "Include font subfamily name:",
    "Include unique font identifier:", "Include full font name:",   "Include version string:",
    "Include postscript name:",        "Include trademark:",
};

}  // namespace

NamingDialog::NamingDialog(Font& font, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), font_(font), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Naming Dialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    platformsGroup_ = new QGroupBox(QStringLiteral(" Platforms "), this);
    platformsGroup_->setObjectName(QStringLiteral("platformsGroup"));
    platformList_ = new QListWidget(platformsGroup_);
    platformList_->setObjectName(QStringLiteral("platformList"));
    auto* platforms = new QVBoxLayout(platformsGroup_);
    platforms->addWidget(platformList_);

    languageGroup_ = new QGroupBox(QStringLiteral(" Language "), this);
    languageGroup_->setObjectName(QStringLiteral("languageGroup"));
    languageList_ = new QListWidget(languageGroup_);
    languageList_->setObjectName(QStringLiteral("languageList"));
    addLanguageButton_ = new QPushButton(QStringLiteral("Add"), languageGroup_);
    addLanguageButton_->setObjectName(QStringLiteral("addLanguageButton"));
    deleteLanguageButton_ = new QPushButton(QStringLiteral("Delete"), languageGroup_);
    deleteLanguageButton_->setObjectName(QStringLiteral("deleteLanguageButton"));
    auto* languageButtons = new QVBoxLayout;
    languageButtons->addWidget(addLanguageButton_);
    languageButtons->addWidget(deleteLanguageButton_);
    languageButtons->addStretch();
    auto* languages = new QHBoxLayout(languageGroup_);
    languages->addWidget(languageList_, 1);
    languages->addLayout(languageButtons);

    namingGroup_ = new QGroupBox(QStringLiteral(" Naming "), this);
    namingGroup_->setObjectName(QStringLiteral("namingGroup"));
    auto* naming = new QGridLayout(namingGroup_);
    for (int i = 0; i < NamingIdCount; ++i) {
        nameChecks_[i] = new QCheckBox(QString::fromLatin1(kCaptions[i]), namingGroup_);
        nameChecks_[i]->setObjectName(QStringLiteral("nameCheck%1").arg(i + 1));
        nameEdits_[i] = new QLineEdit(namingGroup_);
        nameEdits_[i]->setObjectName(QStringLiteral("nameEdit%1").arg(i + 1));
        nameEdits_[i]->setMaxLength(static_cast<int>(NameTable::MaxEntryLength));
        // The filter sees the box lose focus, and that is where the box's text is stored.
        nameEdits_[i]->installEventFilter(this);
        naming->addWidget(nameChecks_[i], i, 0);
        naming->addWidget(nameEdits_[i], i, 1);
        // A click enables or disables the matching text box and stores the texts; programmatic
        // setChecked does not emit clicked.
        connect(nameChecks_[i], &QCheckBox::clicked, this, [this] { OnNameBoxClicked(); });
        // textEdited fires only for user input. It marks unsaved typing and clears refused_, so
        // presses on other widgets pass again and the next store checks the new text.
        connect(nameEdits_[i], &QLineEdit::textEdited, this, [this] {
            pending_ = true;
            refused_ = false;
        });
        // A box takes at most the length of a name; typing or pasting past it
        // is told once while the box stays full.
        connect(nameEdits_[i], &QLineEdit::inputRejected, this, [this, i] {
            // inputRejected can fire for other rejected input too; the user is told only when the
            // box is really full, and only once.
            if (toldFull_[i] || nameEdits_[i]->text().size() < nameEdits_[i]->maxLength()) return;
            toldFull_[i] = true;
            prompts_.Information(this, QStringLiteral("A name holds at most %1 characters; the text past them was "
                                                      "not taken.")
                                           .arg(nameEdits_[i]->maxLength()));
        });
        // Once the text is below the limit again, the next overflow is reported anew; this also
        // runs on setText when a language is loaded.
        connect(nameEdits_[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (text.size() < nameEdits_[i]->maxLength()) toldFull_[i] = false;
        });
    }
    naming->setColumnStretch(1, 1);

    const DialogButtons buttons(this);
    okButton_ = buttons.Ok();
    cancelButton_ = buttons.Cancel();
    helpButton_ = buttons.Help();

    auto* grid = new QGridLayout(this);
    grid->addWidget(platformsGroup_, 0, 0);
    grid->addWidget(languageGroup_, 0, 1);
    grid->addWidget(namingGroup_, 1, 0, 1, 2);
    grid->addLayout(buttons.Row(), 2, 0, 1, 2);
    setFixedSize(sizeHint().expandedTo(QSize(536, 458)));

    connect(platformList_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) OnPlatformSelected();
    });
    connect(languageList_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_) OnLanguageSelected();
    });
    // A press on any of these widgets can move focus out of a name box, so presses on them are
    // swallowed while a text is refused. The lists' viewports are used because a list receives its
    // mouse presses there.
    leavingWidgets_ = {platformList_->viewport(), languageList_->viewport(), addLanguageButton_, deleteLanguageButton_,
                       okButton_};
    leavingWidgets_.insert(leavingWidgets_.end(), nameChecks_.begin(), nameChecks_.end());
    for (QWidget* w : leavingWidgets_) w->installEventFilter(this);
    connect(addLanguageButton_, &QPushButton::clicked, this, [this] { AddLanguage(); });
    connect(deleteLanguageButton_, &QPushButton::clicked, this, [this] { DeleteLanguage(); });
}

void NamingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowFontValues();
}

bool NamingDialog::HasGroup() const { return !groups_.empty() && platformList_->currentRow() >= 0; }

void NamingDialog::ShowFontValues() {
    // The groups are recomputed from the font on every call, so the lists follow the current
    // 'name' table.
    groups_ = PlatformGroups(font_.Name());
    filling_ = true;
    platformList_->clear();
    for (const std::string& line : PlatformLines(groups_)) platformList_->addItem(QString::fromStdString(line));
    if (platformList_->count() > 0) platformList_->setCurrentRow(0);
    filling_ = false;
    // With no groups, all three groups are disabled and nothing further is loaded.
    const bool any = !groups_.empty();
    for (QGroupBox* g : {platformsGroup_, languageGroup_, namingGroup_}) g->setEnabled(any);
    if (!any) return;
    OnPlatformSelected();
    platformList_->setFocus();
}

void NamingDialog::OnPlatformSelected() {
    const int row = platformList_->currentRow();
    // The guard covers a cleared list (row -1) and a row beyond the groups.
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    const PlatformPair group = groups_[static_cast<size_t>(row)];
    platform_ = group.platformID;
    encoding_ = group.encodingID;
    languages_ = GroupLanguages(font_.Name(), group);
    filling_ = true;
    languageList_->clear();
    for (uint16_t id : languages_) languageList_->addItem(QString::number(id));
    if (languageList_->count() > 0) languageList_->setCurrentRow(0);
    filling_ = false;
    language_ = languages_.empty() ? 0 : languages_.front();
    // Delete is enabled only with two or more languages, so the last language of a platform cannot
    // be removed.
    deleteLanguageButton_->setEnabled(languages_.size() > 1);
    // The row signal was silenced by filling_, so the language is loaded explicitly here.
    OnLanguageSelected();
}

void NamingDialog::OnLanguageSelected() {
    const int row = languageList_->currentRow();
    if (row >= 0 && row < static_cast<int>(languages_.size())) language_ = languages_[static_cast<size_t>(row)];
    // loading_ keeps StoreNameTexts and OnNameBoxClicked from writing while the boxes are
    // refilled.
    loading_ = true;
    const NamingBoxes boxes = ShowLanguage(font_.Name(), {platform_, encoding_}, language_);
    for (int i = 0; i < NamingIdCount; ++i) {
        nameEdits_[i]->setText(QString::fromStdU16String(boxes[i].text));
        nameEdits_[i]->setCursorPosition(0);
        nameChecks_[i]->setChecked(boxes[i].included);
    }
    EnableEdits();
    // The subfamily name is always included.
    nameChecks_[SubfamilyNameId]->setChecked(true);
    nameChecks_[SubfamilyNameId]->setEnabled(false);
    // The loaded texts match the font, so nothing is pending and nothing is refused.
    pending_ = false;
    refused_ = false;
    loading_ = false;
}

void NamingDialog::EnableEdits() {
    for (int i = 0; i < NamingIdCount; ++i) nameEdits_[i]->setEnabled(nameChecks_[i]->isChecked());
}

void NamingDialog::OnNameBoxClicked() {
    EnableEdits();
    if (!loading_) StoreNameTexts();
}

void NamingDialog::StoreNameTexts(bool tell) {
    // Nothing is stored while closing or loading, when the font has no name table, or when no
    // platform is selected.
    if (closing_ || loading_ || !font_.Name() || !HasGroup()) return;
    if (!NameTextsStorable(tell)) return;
    NamingBoxes boxes;
    for (int i = 0; i < NamingIdCount; ++i)
        boxes[i] = {nameEdits_[i]->isEnabled(), nameEdits_[i]->text().left(NameTable::MaxEntryLength).toStdU16String()};
    NameTable names = *font_.Name();
    StoreLanguage(&names, {platform_, encoding_}, language_, boxes);
    ShowModelFailure(prompts_, font_.SetNames(std::move(names)));
    pending_ = false;
}

bool NamingDialog::NameTextsStorable(bool tell) {
    // A character the platform's names cannot hold (Mac Roman lacks most
    // of Unicode) is refused with its name, never replaced; nothing is
    // stored until the text is changed.
    for (int i = 0; i < NamingIdCount && !refusing_; ++i) {
        if (!nameEdits_[i]->isEnabled()) continue;
        const Result<void> checked = CheckNameText(platform_, encoding_, nameEdits_[i]->text().toStdU16String());
        if (checked) continue;
        // When tell is false, as when focus moves to Cancel, a bad text is refused silently.
        if (!tell) return false;
        refusing_ = true;
        refused_ = true;
        prompts_.Information(this, QString::fromUtf8(checked.error()) +
                                       QStringLiteral("\n\nThe texts of this language were not stored; change "
                                                      "the text of \"%1\".")
                                           .arg(QString::fromLatin1(kCaptions[i])));
        // Focus goes back to the offending box, so the user can change its text.
        nameEdits_[i]->setFocus(Qt::OtherFocusReason);
        refusing_ = false;
        return false;
    }
    // Only when every enabled text passes is the refusal mark cleared.
    if (!refusing_) refused_ = false;
    return !refusing_;
}

void NamingDialog::AddLanguage() {
    if (!HasGroup()) return;
    std::optional<NameTable> names = CopyOf(font_.Name());
    // The edited copy goes back to the font even when nothing was added, and a message is shown
    // only when the result has one.
    const AddLanguageResult result = zel::AddLanguage(names ? &*names : nullptr, {platform_, encoding_}, language_);
    if (names) ShowModelFailure(prompts_, font_.SetNames(std::move(*names)));
    if (result != AddLanguageResult::Added) {
        if (*AddLanguageMessage(result)) prompts_.Information(this, QString::fromLatin1(AddLanguageMessage(result)));
        return;
    }
    OnPlatformSelected();
}

void NamingDialog::DeleteLanguage() {
    // Deleting needs at least two languages, the same rule that enables the button.
    if (!HasGroup() || languages_.size() < 2) return;
    if (std::optional<NameTable> names = CopyOf(font_.Name())) {
        zel::DeleteLanguage(&*names, {platform_, encoding_}, language_);
        ShowModelFailure(prompts_, font_.SetNames(std::move(*names)));
    }
    OnPlatformSelected();
}

void NamingDialog::done(int result) {
    // OK keeps what was typed in the box that still has the focus (Enter
    // does not leave it); Escape, which does not leave it either, drops it.
    if (result == QDialog::Accepted && pending_ && !NameTextsStorable()) return;
    if (result == QDialog::Accepted && pending_) StoreNameTexts();
    // closing_ makes the focus-out that happens while the dialog closes store nothing, which is
    // how Escape drops unsaved typing.
    closing_ = true;
    QDialog::done(result);
    closing_ = false;
}

bool NamingDialog::eventFilter(QObject* watched, QEvent* event) {
    // The press whose focus change left a refused box goes nowhere.
    if (refused_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        std::find(leavingWidgets_.begin(), leavingWidgets_.end(), watched) != leavingWidgets_.end())
        return true;
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming up, or the edit box's own menu, is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (QLineEdit* e : nameEdits_)
                if (watched == e) StoreNameTexts(QApplication::focusWidget() != cancelButton_);
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
