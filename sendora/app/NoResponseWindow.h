// The "No Response" question as a small Qt dialog. It stays modal to the
// window but does not block the event loop: the call engine keeps running
// and may close it itself.
#pragma once

#include "sendora/sending/CallEngine.h"

#include <QDialog>

#include <functional>

class QLabel;

namespace sendora::ui {

class NoResponseWindow final : public QDialog, public sending::NoResponseDialog {
public:
    explicit NoResponseWindow(QWidget* parent = nullptr);

    // Gets the answer (Closed: the title bar or Escape); the window connects
    // it to CallEngine::NoResponseAnswered.
    std::function<void(sending::NoResponseAnswer answer)> onAnswer;

    void Open(const std::string& label) override;
    void Close() override;

    QLabel* label() const { return label1_; }

protected:
    void reject() override;

private:
    void answer(sending::NoResponseAnswer value);

    QLabel* label1_;
    bool closingQuietly_ = false;
};

}  // namespace sendora::ui
