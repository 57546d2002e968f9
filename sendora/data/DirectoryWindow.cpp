/*
 * Two dialogs for the telephone directory. DirectoryItemDialog edits one entry: Save checks the
 * typed name and numbers against the other entries through CheckEntry, then requires a centre when
 * the tick is set, and leaves the accepted entry in Result(). DirectoryWindow lists the directory
 * book's names in a combo, opens the entry editor for New and Edit, and hands each editor result
 * to the book's Apply. Use and Close both write the file first and stay open if that fails. reject
 * routes Escape and the title bar through Close, and closing_ keeps that route from running a
 * second time.
 */
#include "DirectoryWindow.h"

#include "sendora/sending/CountryCodes.h"
#include "sendora/widgets/FieldFilters.h"
#include "sendora/widgets/ModalRun.h"
#include "sendora/widgets/QtString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace sendora::sending;

namespace sendora::ui {

using sendora::data::EntryField;
using sendora::data::EntryRefusal;

// ---- the entry editor ---------------------------------------------------------

DirectoryItemDialog::DirectoryItemDialog(const DirectoryEntry& entry, const std::vector<ProviderRecord>& providers,
                                         const std::vector<DirectoryEntry>& directory, UserDialogs& dialogs,
                                         QWidget* parent)
    : QDialog(parent), directory_(directory), dialogs_(dialogs), ownName_(entry.name), result_(entry) {
    setObjectName("directoryItemDialog");
    setWindowTitle("Directory Item");

    // Builds one line edit: every field gets the entry field length cap and select-all on focus,
    // and the number fields also go through AcceptNumbersOnly, which is handed dialogs_.
    auto box = [this](const char* name, const char* tip, const std::string& text, bool numbers) {
        auto* e = new QLineEdit(Q(text), this);
        e->setObjectName(name);
        // An empty tip sets no tooltip, as for the name box.
        if (*tip) e->setToolTip(tip);
        e->setMaxLength(sendora::data::kMaxEntryFieldChars);
        if (numbers) AcceptNumbersOnly(e, dialogs_);
        SelectAllOnFocus(e);
        return e;
    };
    nameEdit_ = box("nameEdit", "", entry.name, false);
    countryCodeEdit_ = box("countryCodeEdit", "Country Code", entry.countryCode, true);
    countryCodeEdit_->setFixedWidth(60);
    areaCodeEdit_ = box("areaCodeEdit", "Area Code", entry.areaCode, true);
    areaCodeEdit_->setFixedWidth(80);
    numberEdit_ = box("numberEdit", "Telephone Number", entry.number, true);

    countryCombo_ = new QComboBox(this);
    countryCombo_->setObjectName("countryCombo");
    countryCombo_->setPlaceholderText("Country Codes");
    for (const std::string& name : CountryNamesSorted()) countryCombo_->addItem(Q(name));
    countryCombo_->setCurrentIndex(-1);
    DiscardTyping(countryCombo_);
    // activated fires only on a user choice, not on setCurrentIndex, and it overwrites whatever
    // was typed in the country code box with the chosen country's dial code.
    connect(countryCombo_, &QComboBox::activated, this,
            [this](int) { countryCodeEdit_->setText(Q(CountryDialCode(S(countryCombo_->currentText())))); });

    useCentreCheck_ = new QCheckBox("Always use this Service Centre", this);
    useCentreCheck_->setObjectName("useCentreCheck");
    centreCombo_ = new QComboBox(this);
    centreCombo_->setObjectName("centreCombo");
    centreCombo_->setToolTip("Service Provider");
    DiscardTyping(centreCombo_, true);
    for (const ProviderRecord& p : providers) centreCombo_->addItem(Q(p.name));
    centreCombo_->setCurrentIndex(-1);
    // An empty or unknown centre name leaves nothing selected; if two centres share the name, the
    // last match wins.
    for (int i = 0; i < centreCombo_->count(); ++i)
        if (!entry.service.empty() && S(centreCombo_->itemText(i)) == entry.service) centreCombo_->setCurrentIndex(i);
    // The tick follows from whether a centre was found, so an entry naming a centre that no longer
    // exists opens unticked.
    useCentreCheck_->setChecked(centreCombo_->currentIndex() >= 0);
    centreCombo_->setEnabled(useCentreCheck_->isChecked());
    // Unticking only disables the combo; its selection stays, but Save ignores it.
    connect(useCentreCheck_, &QCheckBox::toggled, centreCombo_, &QWidget::setEnabled);

    saveButton_ = new QPushButton("Sa&ve", this);
    saveButton_->setObjectName("saveButton");
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton("&Cancel", this);
    cancelButton_->setObjectName("cancelButton");
    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Cancel(); });

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Name:", this));
    nameRow->addWidget(nameEdit_, 1);

    auto* mobile = new QGroupBox("Mobile To Send To:", this);
    auto* numbers = new QGridLayout(mobile);
    numbers->addWidget(new QLabel("Country", this), 0, 0);
    numbers->addWidget(new QLabel("Area", this), 0, 1);
    numbers->addWidget(new QLabel("Number", this), 0, 2);
    numbers->addWidget(countryCodeEdit_, 1, 0);
    numbers->addWidget(areaCodeEdit_, 1, 1);
    numbers->addWidget(numberEdit_, 1, 2);
    numbers->addWidget(countryCombo_, 2, 0, 1, 3);
    numbers->setColumnStretch(2, 1);

    auto* service = new QVBoxLayout;
    service->addWidget(useCentreCheck_);
    service->addWidget(centreCombo_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);

    auto* all = new QVBoxLayout(this);
    all->addLayout(nameRow);
    all->addWidget(mobile);
    all->addLayout(service);
    all->addStretch();
    all->addLayout(buttons);
    resize(380, sizeHint().height());
}

void DirectoryItemDialog::Save() {
    DirectoryEntry typed;
    typed.name = S(nameEdit_->text());
    typed.countryCode = S(countryCodeEdit_->text());
    typed.areaCode = S(areaCodeEdit_->text());
    typed.number = S(numberEdit_->text());
    // Only the name and the three number fields are checked here; the centre is checked
    // afterwards, so a missing centre is reported only once these pass.
    if (const std::optional<EntryRefusal> refusal = sendora::data::CheckEntry(typed, ownName_, directory_)) {
        dialogs_.Message(this, "Sendora", Q(refusal->message), BoxIcon::Information);
        // The refusal names the field to focus; any other value falls back to the name box.
        QLineEdit* field = refusal->focus == EntryField::CountryCode ? countryCodeEdit_
                           : refusal->focus == EntryField::AreaCode  ? areaCodeEdit_
                           : refusal->focus == EntryField::Number    ? numberEdit_
                                                                     : nameEdit_;
        field->setFocus();
        return;
    }
    // typed starts fresh, so when the box is unticked the saved entry has an empty service even if
    // the incoming entry had one.
    if (useCentreCheck_->isChecked()) {
        // A tick without a centre would be lost without a word.
        if (centreCombo_->currentIndex() < 0) {
            dialogs_.Message(this, "Sendora", "Please select the Service Centre to use for this entry",
                             BoxIcon::Information);
            centreCombo_->setFocus();
            return;
        }
        // The centre is stored by its name, not by its position in the list.
        typed.service = S(centreCombo_->currentText());
    }
    // result_ changes only here and in Cancel, so a dialog closed by Escape or the title bar keeps
    // the entry it came in with.
    result_ = typed;
    accept();
}

void DirectoryItemDialog::Cancel() {
    result_.name.clear();
    reject();
}

// ---- the directory window ----------------------------------------------------

DirectoryWindow::DirectoryWindow(DataWindowHost& host, QWidget* parent)
    : QDialog(parent), host_(host), book_(host.Document().PhoneDirectory()) {
    setObjectName("directoryWindow");
    setWindowTitle("SMS Telephone Directory");

    nameCombo_ = new QComboBox(this);
    nameCombo_->setObjectName("nameCombo");
    DiscardTyping(nameCombo_);
    // Keeps the book's selection in step with the combo; row -1, from an emptied or cleared combo,
    // clears it.
    connect(nameCombo_, &QComboBox::currentIndexChanged, this, [this](int row) {
        book_.Names().Select(row < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(row)));
    });

    auto button = [this](const char* name, const char* caption, void (DirectoryWindow::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With auto-default off, a focused button does not take over Enter, so Enter stays with
        // Use, the one default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    newButton_ = button("newButton", "New", &DirectoryWindow::New);
    editButton_ = button("editButton", "Edit", &DirectoryWindow::Edit);
    removeButton_ = button("removeButton", "Remove", &DirectoryWindow::Remove);
    useEntryButton_ = button("useEntryButton", "Use", &DirectoryWindow::Use);
    useEntryButton_->setDefault(true);
    closeButton_ = button("closeButton", "Close", &DirectoryWindow::Close);

    auto* edits = new QHBoxLayout;
    for (QPushButton* b : {newButton_, editButton_, removeButton_}) edits->addWidget(b);
    edits->addStretch();
    auto* closes = new QHBoxLayout;
    closes->addStretch();
    closes->addWidget(useEntryButton_);
    closes->addWidget(closeButton_);

    auto* all = new QVBoxLayout(this);
    all->addWidget(new QLabel("Select a directory entry:", this));
    all->addWidget(nameCombo_);
    all->addLayout(edits);
    all->addStretch();
    all->addLayout(closes);
    resize(340, sizeHint().height());
}

// The status box is written only when the book reports a problem; the names are listed either way.
void DirectoryWindow::Load() {
    const std::string status = book_.Load(host_.Document().Paths());
    if (!status.empty()) host_.SetStatus(status);
    ShowNames();
}

void DirectoryWindow::ShowNames() {
    // The blocker stops clear() and setCurrentIndex from emitting currentIndexChanged, which would
    // otherwise push -1 and then the old row into the book's selection.
    const QSignalBlocker quiet(nameCombo_);
    QStringList names;
    names.reserve(static_cast<qsizetype>(book_.Names().size()));
    for (const std::string& name : book_.Names().Names()) names.push_back(Q(name));
    nameCombo_->clear();
    nameCombo_->addItems(names);
    const std::optional<size_t> selected = book_.Names().Selected();
    nameCombo_->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
}

void DirectoryWindow::OpenEditor(const DirectoryEntry& entry) {
    DirectoryItemDialog editor(entry, host_.Document().Providers(), host_.Document().PhoneDirectory(), host_.Dialogs(),
                               this);
    RunModal(editor);
    // The editor's result goes to Apply however the editor was closed; the name list is rebuilt
    // only when Apply reports Added.
    if (book_.Apply(editor.Result()) == sendora::data::DirectoryBook::Stored::Added) ShowNames();
}

void DirectoryWindow::Refuse(const EntryRefusal& refusal) {
    host_.Dialogs().Message(this, "Sendora", Q(refusal.message), BoxIcon::Information);
    nameCombo_->setFocus();
}

void DirectoryWindow::New() {
    DirectoryEntry entry;
    // A new entry starts with the dialling location's country code when it can be read, and
    // otherwise blank.
    if (const std::optional<LocationCodes> here = host_.CurrentLocation()) entry.countryCode = here->countryCode;
    OpenEditor(entry);
}

void DirectoryWindow::Edit() {
    const auto start = book_.StartEdit();
    // StartEdit gives a refusal (shown in a box, with focus back on the list), or no entry with a
    // status text, or the entry to edit.
    if (start.refusal) return Refuse(*start.refusal);
    if (!start.entry) return host_.SetStatus(start.status);
    OpenEditor(*start.entry);
}

void DirectoryWindow::Remove() {
    const auto start = book_.StartRemove();
    if (start.refusal) return Refuse(*start.refusal);
    // The book supplies the wording of the question; No leaves everything as it was.
    if (!host_.Dialogs().YesNo(this, "Sendora", Q(start.question), BoxIcon::None)) return;
    // A text from RemoveSelected means the removal did not happen; it is shown as an error and the
    // list is not rebuilt.
    if (const std::optional<std::string> refused = book_.RemoveSelected()) {
        host_.Dialogs().Message(this, "Sendora", Q(*refused), BoxIcon::Critical);
        return;
    }
    ShowNames();
}

bool DirectoryWindow::WriteFile() {
    const Result<void> written = book_.Save(host_.Document().Paths());
    if (written.ok()) return true;
    // The caller gets false and stays open, so the user can retry or cancel the close.
    host_.SetStatus(sendora::data::FailureStatus(" Saving SMS Telephone Directory ", written.error()));
    return false;
}

void DirectoryWindow::Use() {
    // Nothing reaches the main window unless the file was written.
    if (!WriteFile()) return;
    // With nothing selected, Use just closes; an entry with its own centre also asks the host to
    // select that centre.
    if (const std::optional<DirectoryEntry> entry = book_.Selected()) {
        host_.SetRecipient(entry->countryCode, entry->areaCode, entry->number);
        if (!entry->service.empty()) host_.SelectCentre(entry->service);
    }
    // Once closing_ is set, reject() does nothing, so the file is not written a second time.
    closing_ = true;
    accept();
}

void DirectoryWindow::Close() {
    if (!WriteFile()) return;
    closing_ = true;
    // The base reject is called directly because the override would now do nothing and the window
    // would stay open.
    QDialog::reject();
}

// The title bar (through the dialog's close handling) and Escape close as
// Close does, so no edit is lost.
void DirectoryWindow::reject() {
    // When Close cannot write the file it returns without closing, so Escape and the title bar
    // leave the window open too.
    if (!closing_) Close();
}

}  // namespace sendora::ui
