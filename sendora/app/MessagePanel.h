// The message of the main window and where it goes: the message box with its
// count of characters over the chosen centre's total, the recipient's
// country code, area code and number with the list of countries, and the
// list of service centres (which the tool bar shows). The typing rules of
// these boxes are kept here; the send cycle borrows the fields to show the
// message it sends, and what the user was writing comes back after the call.
#pragma once

#include "sendora/data/core/SendoraDocument.h"
#include "sendora/sending/MessageQueue.h"
#include "sendora/sending/QueuedMessage.h"
#include "sendora/widgets/UserDialogs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace sendora::ui {

class MessagePanel : public QObject {
public:
    // Builds the boxes; window is the message boxes' parent for what they tell.
    MessagePanel(sendora::data::SendoraDocument& document, UserDialogs& dialogs, QWidget* window);

    // The frames for the window's layout, and the centre list for its tool bar.
    QGroupBox* MessageFrame() const { return messageFrame_; }
    QGroupBox* RecipientFrame() const { return recipientFrame_; }
    QComboBox* CentreCombo() const { return centreCombo_; }

    // The message box's count changed; insertAllowed tells whether a text
    // file may still be inserted.
    std::function<void(bool insertAllowed)> onCountChanged;

    // The fields as the queue sees them, and back.
    sending::MessageFields Fields() const;
    void SetFields(const sending::MessageFields& f);
    void SetMessageText(const std::string& text);
    void SetCountryCode(const std::string& code);
    void SetRecipient(const std::string& countryCode, const std::string& areaCode, const std::string& number);
    void Focus(sending::MessageField field);
    void InsertTextFile(const QString& folder);
    int16_t MaxMessageChars() const { return maxMessageChars_; }

    // The centre list shows the document's centres, none selected.
    void ShowCentres();
    void SelectCentreByName(const std::string& name);
    // Selects the default centre as loading does: the last entry named
    // exactly like the default, else the first entry with a name, else the first.
    void SelectDefaultCentre();

    // The send cycle shows the message it sends (the centre chosen by its
    // index), and empties the fields after it.
    void ShowMessage(const sending::QueuedMessage& m);
    void ClearMessageFields();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRecipient();
    void SetWhatsThis();
    void OnCentreChosen();
    void OnMessageChanged();

    sendora::data::SendoraDocument& doc_;
    UserDialogs& dialogs_;
    QWidget* window_;
    QGroupBox* messageFrame_ = nullptr;
    QGroupBox* recipientFrame_ = nullptr;
    // The controls; tests find them by these names as object names.
    QPlainTextEdit* messageBox_ = nullptr;
    QLabel* charCountLabel_ = nullptr;
    QLabel* charLimitLabel_ = nullptr;
    QLineEdit* countryCodeEdit_ = nullptr;
    QLineEdit* areaCodeEdit_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QComboBox* countryCombo_ = nullptr;
    QComboBox* centreCombo_ = nullptr;

    int16_t maxMessageChars_ = 160;  // as the designed total "/160" until a centre gives its own
    // What the user was writing when the send cycle took the fields over to
    // show its message; it comes back when the call ends.
    bool showingCall_ = false;
    std::optional<sending::MessageFields> draft_;
};

}  // namespace sendora::ui
