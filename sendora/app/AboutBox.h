// The about box: the program's picture, name and version, and two links,
// to the support address and to the web page. A click anywhere else or a
// key closes it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace sendora::ui {

class UserDialogs;

// "major.minor" of this build.
QString ProgramVersion();

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(UserDialogs& dialogs, QString supportMail, QString webPage, const QIcon& picture,
             QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* versionLabel_ = nullptr;  // the version
    QLabel* descriptionLabel_ = nullptr;
    QPushButton* supportMailLink_ = nullptr;
    QPushButton* webPageLink_ = nullptr;
};

}  // namespace sendora::ui
