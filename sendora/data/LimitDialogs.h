// "Server Timeout" and "Dialling Attempts": one number each, stored in the
// settings and used by the call engine from the moment Close accepts it.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sendora::ui {

class DataWindowHost;

class LimitDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { ResponseTimeout, DialAttempts };
    LimitDialog(Kind kind, DataWindowHost& host, QWidget* parent = nullptr);

    // Close: stores a valid value and closes; otherwise says why and stays.
    void OnClose();

private:
    Kind kind_;
    DataWindowHost& host_;
    QLineEdit* box_ = nullptr;  // responseSecondsEdit or dialAttemptsEdit
    QPushButton* closeButton_ = nullptr;
};

}  // namespace sendora::ui
