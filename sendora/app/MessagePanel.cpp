/*
 * Holds the main window's message-entry widgets: the service-centre list, the message box with its
 * count and limit labels, and the recipient's country, area and number fields with a country
 * picker. The chosen centre sets the character limit, which is shown and enforced. Each change to
 * the text recounts it and reports through onCountChanged. While a send cycle shows a queued
 * message, a draft the user was writing is kept, and ClearMessageFields restores it. Key presses
 * in the message, number and centre boxes pass through eventFilter, which asks the key filters
 * whether to let them through.
 */
#include "MessagePanel.h"

#include "sendora/sending/CountryCodes.h"
#include "sendora/sending/Settings.h"
#include "sendora/widgets/core/KeyFilters.h"
#include "sendora/widgets/FieldFilters.h"
#include "sendora/widgets/QtString.h"
#include "sendora/widgets/TextFileInsert.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace sendora::sending;

namespace sendora::ui {

MessagePanel::MessagePanel(sendora::data::SendoraDocument& document, UserDialogs& dialogs, QWidget* window)
    : QObject(window), doc_(document), dialogs_(dialogs), window_(window) {
    centreCombo_ = new QComboBox;
    centreCombo_->setObjectName("centreCombo");
    centreCombo_->setToolTip("Service Provider");
    centreCombo_->setFixedSize(170, 22);
    centreCombo_->installEventFilter(this);
    // currentIndexChanged also fires for setCurrentIndex from code, so choosing a centre in code
    // updates the limit as well.
    connect(centreCombo_, &QComboBox::currentIndexChanged, this, [this] { OnCentreChosen(); });

    // Message To Send.
    messageFrame_ = MakeMessagePanel("messageBox", "SMS Message Text", this, dialogs_, messageBox_, charCountLabel_,
                                     charLimitLabel_);
    connect(messageBox_, &QPlainTextEdit::textChanged, this, [this] { OnMessageChanged(); });
    BuildRecipient();
    SetWhatsThis();
}

void MessagePanel::BuildRecipient() {
    // Mobile To Send To.
    recipientFrame_ = new QGroupBox("Mobile To Send To:");
    recipientFrame_->setObjectName("recipientFrame");
    auto numberBox = [this](const char* name, const char* tip, int width) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setToolTip(tip);
        e->setFixedWidth(width);
        e->installEventFilter(this);
        // Typed keys are filtered in eventFilter; a paste or a drop here.
        KeepNumbersOnly(e, dialogs_);
        return e;
    };
    countryCodeEdit_ = numberBox("countryCodeEdit", "Country Code", 50);
    countryCodeEdit_->setText("44");
    areaCodeEdit_ = numberBox("areaCodeEdit", "Area Code", 70);
    numberEdit_ = numberBox("numberEdit", "Telephone Number", 120);
    countryCombo_ = new QComboBox;
    countryCombo_->setObjectName("countryCombo");
    countryCombo_->setToolTip("International Dialling Codes");
    countryCombo_->setPlaceholderText("Country Codes");
    for (const std::string& name : CountryNamesSorted()) countryCombo_->addItem(Q(name));
    // Starts with no country, so the placeholder shows.
    countryCombo_->setCurrentIndex(-1);
    // A country is chosen from the list; typing there changes nothing.
    DiscardTyping(countryCombo_);
    // activated fires only when the user picks an entry. A country with no dial code leaves the
    // field as it is.
    connect(countryCombo_, &QComboBox::activated, this, [this](int) {
        const std::string code = CountryDialCode(countryCombo_->currentText().toStdString());
        if (!code.empty()) countryCodeEdit_->setText(Q(code));
    });
    auto* mobileLayout = new QGridLayout(recipientFrame_);
    mobileLayout->addWidget(new QLabel("Country"), 0, 0);
    mobileLayout->addWidget(new QLabel("Area"), 0, 1);
    mobileLayout->addWidget(new QLabel("Number"), 0, 2);
    mobileLayout->addWidget(countryCodeEdit_, 1, 0);
    mobileLayout->addWidget(areaCodeEdit_, 1, 1);
    mobileLayout->addWidget(numberEdit_, 1, 2);
    mobileLayout->addWidget(countryCombo_, 1, 3);
    mobileLayout->setColumnStretch(3, 1);
}

void MessagePanel::SetWhatsThis() {
    auto topic = [](const char* title, const char* text) { return QString("<b>%1</b><br>%2").arg(title, text); };
    messageBox_->setWhatsThis(topic("Message To Send",
                                    "The text of the message. Line breaks are not sent; the counter below shows how "
                                    "many characters the selected service centre still takes."));
    countryCodeEdit_->setWhatsThis(topic("Country Code", "The recipient's international dialling code, digits only."));
    areaCodeEdit_->setWhatsThis(topic("Area Code", "The recipient's area or network code, digits only."));
    numberEdit_->setWhatsThis(topic("Telephone Number", "The recipient's number, digits only."));
    countryCombo_->setWhatsThis(topic("International Dialling Codes", "Choose a country to fill in its code."));
    centreCombo_->setWhatsThis(topic("Service Provider", "The message centre that delivers the message."));
}

MessageFields MessagePanel::Fields() const {
    MessageFields f;
    f.message = messageBox_->toPlainText().toStdString();
    f.centre = centreCombo_->currentText().toStdString();
    f.countryCode = countryCodeEdit_->text().toStdString();
    f.areaCode = areaCodeEdit_->text().toStdString();
    f.number = numberEdit_->text().toStdString();
    return f;
}

void MessagePanel::SetFields(const MessageFields& f) {
    // The message is replaced only when it differs, so setPlainText does not reset the cursor and
    // undo history for nothing. A name that is not in the list leaves the current centre selected.
    if (messageBox_->toPlainText().toStdString() != f.message) messageBox_->setPlainText(Q(f.message));
    if (centreCombo_->currentText().toStdString() != f.centre) SelectCentreByName(f.centre);
    countryCodeEdit_->setText(Q(f.countryCode));
    areaCodeEdit_->setText(Q(f.areaCode));
    numberEdit_->setText(Q(f.number));
}

void MessagePanel::SetMessageText(const std::string& text) { messageBox_->setPlainText(Q(text)); }

void MessagePanel::SetCountryCode(const std::string& code) { countryCodeEdit_->setText(Q(code)); }

void MessagePanel::SetRecipient(const std::string& countryCode, const std::string& areaCode,
                                const std::string& number) {
    countryCodeEdit_->setText(Q(countryCode));
    numberEdit_->setText(Q(number));
    areaCodeEdit_->setText(Q(areaCode));
}

void MessagePanel::Focus(MessageField field) {
    switch (field) {
        case MessageField::Message:
            messageBox_->setFocus();
            break;
        case MessageField::CountryCode:
            countryCodeEdit_->setFocus();
            break;
        case MessageField::AreaCode:
            areaCodeEdit_->setFocus();
            break;
        case MessageField::Number:
            numberEdit_->setFocus();
            break;
    }
}

void MessagePanel::InsertTextFile(const QString& folder) {
    sendora::ui::InsertTextFile(window_, dialogs_, *messageBox_, charLimitLabel_->text(), folder);
}

// ---- service centres ----------------------------------------------------------

void MessagePanel::ShowCentres() {
    // Signals are blocked, so clearing and refilling do not run OnCentreChosen. The list ends with
    // no selection, and the limit stays as it was until a centre is chosen.
    const QSignalBlocker block(centreCombo_);
    centreCombo_->clear();
    for (const ProviderRecord& p : doc_.Providers()) centreCombo_->addItem(Q(p.name));
    centreCombo_->setCurrentIndex(-1);
}

void MessagePanel::SelectCentreByName(const std::string& name) {
    // An empty name selects nothing, as in the queue.
    if (name.empty()) return;
    int found = -1;
    for (int i = 0; i < centreCombo_->count(); ++i)
        if (centreCombo_->itemText(i).toStdString() == name) found = i;
    if (found >= 0) centreCombo_->setCurrentIndex(found);
}

void MessagePanel::SelectDefaultCentre() {
    if (centreCombo_->count() == 0) return;
    const std::string name = ReadDefaultCentreName(doc_.UserSettings());
    // The last entry named exactly like the default; without one, the first
    // entry with a name (the nameless record of an empty centres file is
    // no centre to send through), else the first.
    int found = -1, firstNamed = -1;
    for (int i = 0; i < centreCombo_->count(); ++i) {
        const std::string text = centreCombo_->itemText(i).toStdString();
        if (!text.empty() && text == name) found = i;
        if (!text.empty() && firstNamed < 0) firstNamed = i;
    }
    // Items "", "A", "B" and default "C" give found -1 and firstNamed 1, so index 1. If every item
    // is nameless, index 0.
    const int index = found >= 0 ? found : std::max(firstNamed, 0);
    // setCurrentIndex to the current index emits nothing, so the limit is refreshed by a direct
    // call instead.
    if (centreCombo_->currentIndex() == index)
        OnCentreChosen();
    else
        centreCombo_->setCurrentIndex(index);
}

void MessagePanel::OnCentreChosen() {
    const int i = centreCombo_->currentIndex();
    if (i < 0 || i >= static_cast<int>(doc_.Providers().size())) return;
    // maxChars must parse as a whole number from 0 to 32767. "160" sets the limit and the label
    // "/160", and a bad value keeps the previous limit.
    const std::optional<int32_t> max = ParseWholeNumber(doc_.Providers()[static_cast<size_t>(i)].maxChars, 0, 32767);
    if (max) maxMessageChars_ = static_cast<int16_t>(*max);
    charLimitLabel_->setText("/" + QString::number(maxMessageChars_));
    OnMessageChanged();
}

// ---- the message the send cycle shows -------------------------------------------

void MessagePanel::ShowMessage(const QueuedMessage& m) {
    // A text the user was writing (a later start's words were queued in the
    // meantime) is kept for after the call.
    if (!showingCall_ && !messageBox_->toPlainText().isEmpty()) draft_ = Fields();
    showingCall_ = true;
    countryCodeEdit_->setText(Q(m.countryCode));
    areaCodeEdit_->setText(Q(m.areaCode));
    numberEdit_->setText(Q(m.number));
    messageBox_->setPlainText(Q(m.text));
    // An out-of-range centre index leaves the current centre.
    if (m.centreIndex >= 0 && m.centreIndex < centreCombo_->count()) centreCombo_->setCurrentIndex(m.centreIndex);
}

void MessagePanel::ClearMessageFields() {
    showingCall_ = false;
    if (draft_) {
        // What the user was writing comes back.
        SetFields(*std::exchange(draft_, std::nullopt));
        return;
    }
    // The country code is kept for the next message.
    messageBox_->clear();
    areaCodeEdit_->clear();
    numberEdit_->clear();
    SelectDefaultCentre();
}

// ---- typing -------------------------------------------------------------------

void MessagePanel::OnMessageChanged() {
    // Counts code points, so a character outside the Basic Multilingual Plane counts as one, not
    // as two UTF-16 units.
    const long n = static_cast<long>(messageBox_->toPlainText().toUcs4().size());
    charCountLabel_->setText(QString::number(n));
    if (onCountChanged) onCountChanged(InsertTextEnabled(n, charLimitLabel_->text().toStdString()));
}

bool MessagePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int key = TypedKey(k);
        // TypedKey gives 0 for presses that type no character, and those pass through. A typed key
        // is consumed when MessageKeyPress returns 0, judged against the current count and
        // maxMessageChars_.
        if (watched == messageBox_ && key != 0)
            return MessageKeyPress(key, charCountLabel_->text().toLong(), maxMessageChars_) == 0;
        if ((watched == countryCodeEdit_ || watched == areaCodeEdit_ || watched == numberEdit_) && key != 0)
            return NumberKeyPress(key) == 0;
        if (watched == centreCombo_ && key != 0) return true;  // the list's text changes only by choosing
    }
    if (event->type() == QEvent::FocusIn &&
        (watched == countryCodeEdit_ || watched == areaCodeEdit_ || watched == numberEdit_)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // Deferred with a zero timer, so the selection is made after the focus change, and any
        // click that caused it, are handled.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    // Focus events are still passed on, so the box gets its focus as usual.
    return QObject::eventFilter(watched, event);
}

}  // namespace sendora::ui
