/*
 * Edits one numeric setting in a small dialog: either the seconds to wait for a service centre
 * response, or the maximum dialling attempts, as chosen by Kind. The constructor fills the box
 * from the document's user settings. OnClose checks the typed text, writes it back to those
 * settings and passes the number to the host, so it takes effect at once. Only then does the
 * dialog accept. A refused value shows the reason and returns focus to the box, leaving the dialog
 * open.
 */
#include "LimitDialogs.h"

#include "DataWindowHost.h"
#include "sendora/data/core/SettingValues.h"
#include "sendora/widgets/FieldFilters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace sendora::sending;

namespace sendora::ui {

// The kind picks the object names, title, label and setting key. OnClose repeats the same choice
// through kind_, so the two places must stay in step.
LimitDialog::LimitDialog(Kind kind, DataWindowHost& host, QWidget* parent) : QDialog(parent), kind_(kind), host_(host) {
    const bool timeout = kind == Kind::ResponseTimeout;
    setObjectName(timeout ? "responseTimeoutDialog" : "dialAttemptsDialog");
    setWindowTitle(timeout ? "Server Timeout" : "Dialling Attempts");
    box_ = new QLineEdit;
    box_->setObjectName(timeout ? "responseSecondsEdit" : "dialAttemptsEdit");
    box_->setMaxLength(10);
    box_->setFixedWidth(80);
    const SettingKey& key = timeout ? setting::Timeout : setting::MaxDial;
    box_->setText(QString::fromStdString(ReadSetting(host_.Document().UserSettings(), key)));
    AcceptNumbersOnly(box_, host_.Dialogs(), NumberKind::Count);
    SelectAllOnFocus(box_);
    closeButton_ = new QPushButton("Close");
    closeButton_->setObjectName("closeButton");
    closeButton_->setDefault(true);
    connect(closeButton_, &QPushButton::clicked, this, [this] { OnClose(); });

    auto* label = new QLabel(timeout ? "Seconds to wait for service centre response" : "Maximum Dialling Attempts");
    label->setBuddy(box_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(box_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addLayout(buttons);
    // Fixing the size at the hint keeps the single-row layout from being stretched.
    setFixedSize(sizeHint());
}

void LimitDialog::OnClose() {
    const std::string text = box_->text().toStdString();
    const bool timeout = kind_ == Kind::ResponseTimeout;
    const sendora::data::AcceptedValue v =
        timeout ? sendora::data::AcceptedTimeout(text) : sendora::data::AcceptedDialAttempts(text);
    // A missing value means the text was refused; problem then holds the message shown to the
    // user.
    if (!v.value) {
        host_.Dialogs().Message(this, "Sendora", v.problem, BoxIcon::Information);
        box_->setFocus();
        return;
    }
    // The settings receive the decimal form of the parsed value rather than the raw typed text,
    // and they are written before the host is updated.
    WriteSetting(host_.Document().UserSettings(), timeout ? setting::Timeout : setting::MaxDial,
                 std::to_string(*v.value));
    if (timeout)
        host_.SetResponseTimeout(*v.value);
    else
        host_.SetMaxDialAttempts(*v.value);
    accept();
}

}  // namespace sendora::ui
