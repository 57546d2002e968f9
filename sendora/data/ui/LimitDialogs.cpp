/*
 * One dialog class edits one of two whole-number settings, chosen by Kind: the seconds to wait for
 * the service centre, or the maximum dialling attempts. The constructor fills the box from the
 * user settings and builds a layout fixed at its natural size. OnClose checks the text, and only
 * an accepted value is written to the settings and passed to the host before the dialog is
 * accepted. A refused value shows the problem and leaves the dialog open with the focus back in
 * the box.
 */
#include "LimitDialogs.h"

#include "DataWindowHost.h"
#include "FieldFilters.h"
#include "SettingValues.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sendora::ui {

LimitDialog::LimitDialog(Kind kind, DataWindowHost& host, QWidget* parent) : QDialog(parent), kind_(kind), host_(host) {
    const bool timeout = kind == Kind::ResponseTimeout;
    setObjectName(timeout ? "frmTimeout" : "frmDial");
    setWindowTitle(timeout ? "Server Timeout" : "Dialling Attempts");
    box = new QLineEdit;
    box->setObjectName(timeout ? "responseSecondsEdit" : "dialAttemptsEdit");
    box->setMaxLength(10);
    box->setFixedWidth(80);
    // The same key is written in OnClose, so the box opens on the last accepted value.
    const SettingKey& key = timeout ? setting::Timeout : setting::MaxDial;
    box->setText(QString::fromStdString(ReadSetting(host_.Document().UserSettings(), key)));
    AcceptNumbersOnly(box);
    SelectAllOnFocus(box);
    closeButton = new QPushButton("Close");
    closeButton->setObjectName("closeButton");
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, [this] { OnClose(); });

    auto* label = new QLabel(timeout ? "Seconds to wait for service centre response" : "Maximum Dialling Attempts");
    label->setBuddy(box);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addLayout(buttons);
    setFixedSize(sizeHint());
}

void LimitDialog::OnClose() {
    const std::string text = box->text().toStdString();
    const bool timeout = kind_ == Kind::ResponseTimeout;
    // An AcceptedValue holds either a number or a problem text; an empty value is the refusal
    // case, and its problem text is what the user sees.
    const sendora::data::AcceptedValue v =
        timeout ? sendora::data::AcceptedTimeout(text) : sendora::data::AcceptedDialAttempts(text);
    if (!v.value) {
        host_.Dialogs().Message(this, "Sendora", v.problem, BoxIcon::Information);
        box->setFocus();
        return;
    }
    // The stored text is made from the accepted number, not copied from what was typed.
    WriteSetting(host_.Document().UserSettings(), timeout ? setting::Timeout : setting::MaxDial,
                 std::to_string(*v.value));
    // The host receives the same number that was just stored, so the running session and the
    // settings agree.
    if (timeout)
        host_.SetResponseTimeout(*v.value);
    else
        host_.SetMaxDialAttempts(*v.value);
    accept();
}

}  // namespace sendora::ui
