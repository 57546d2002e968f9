/*
 * Builds a frameless about box showing the program icon, name, version and description, with two
 * flat link-styled buttons that pass the support mail and web page to UserDialogs::OpenLink. A
 * mouse press on the box or on its pictures and labels accepts the dialog, and so does any key, so
 * it closes like a splash screen. The child widgets reach the dialog through eventFilter. The link
 * buttons are left out of that filter, so their clicks still open links.
 */
#include "AboutBox.h"

#include "UserDialogs.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef SENDORA_VERSION_MAJOR
#error "the build gives the version"
#endif

namespace sendora::ui {

// Joins the build-supplied major and minor numbers with a dot and no padding: major 3 and minor 10
// give "3.10".
QString ProgramVersion() {
    return QString::number(SENDORA_VERSION_MAJOR) + "." + QString::number(SENDORA_VERSION_MINOR);
}

AboutBox::AboutBox(UserDialogs& dialogs, QString supportMail, QString webPage, const QIcon& picture, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmSplash");
    setWindowTitle("About Sendora");
    // With no title bar there is no close button, so the press handlers below are what dismiss the
    // box.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* frSplash = new QFrame;
    frSplash->setObjectName("frSplash");
    frSplash->setFrameShape(QFrame::Box);
    frSplash->setFrameShadow(QFrame::Raised);
    frSplash->setLineWidth(2);

    auto* Image1 = new QLabel;
    Image1->setObjectName("Image1");
    Image1->setPixmap(picture.pixmap(64, 64));
    auto* title = new QLabel("Sendora");
    title->setObjectName("Image2");
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    Label2 = new QLabel("version " + ProgramVersion());
    Label2->setObjectName("Label2");
    Label3 = new QLabel("Sends short text messages to mobile telephones and pagers through a modem.");
    Label3->setObjectName("Label3");
    Label3->setWordWrap(true);

    imgEmailURL = new QPushButton("Support by E-Mail");
    imgEmailURL->setObjectName("imgEmailURL");
    imgEmailURL->setToolTip(supportMail);
    imgEmailURL->setCursor(Qt::PointingHandCursor);
    imgWebURL = new QPushButton("Sendora on the Web");
    imgWebURL->setObjectName("imgWebURL");
    imgWebURL->setToolTip(webPage);
    imgWebURL->setCursor(Qt::PointingHandCursor);
    for (QPushButton* b : {imgEmailURL, imgWebURL}) {
        b->setFlat(true);
        b->setAutoDefault(false);
        // Shown as links.
        b->setStyleSheet("QPushButton { color: palette(link); text-decoration: underline; border: none; }");
    }
    // dialogs is captured by reference and must outlive this box; the two addresses are captured
    // by value.
    connect(imgEmailURL, &QPushButton::clicked, this, [&dialogs, supportMail] { dialogs.OpenLink(supportMail); });
    connect(imgWebURL, &QPushButton::clicked, this, [&dialogs, webPage] { dialogs.OpenLink(webPage); });

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(Label2);
    text->addSpacing(8);
    text->addWidget(Label3);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* links = new QHBoxLayout;
    links->addWidget(imgEmailURL);
    links->addStretch();
    links->addWidget(imgWebURL);
    auto* inner = new QVBoxLayout(frSplash);
    inner->setContentsMargins(18, 18, 18, 12);
    inner->addLayout(top);
    inner->addSpacing(12);
    inner->addLayout(links);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(frSplash);
    // Only the width is fixed; the height follows the wrapped description text.
    setFixedWidth(420);

    // A click on any picture or label closes the box, as one on the box does.
    for (QWidget* w : {static_cast<QWidget*>(frSplash), static_cast<QWidget*>(Image1), static_cast<QWidget*>(title),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
        w->installEventFilter(this);
}

void AboutBox::mousePressEvent(QMouseEvent*) { accept(); }

// Any key, Escape included, accepts rather than rejects, so exec reports Accepted however the box
// is dismissed.
void AboutBox::keyPressEvent(QKeyEvent*) { accept(); }

// Returning true stops the press at the watched child, so that widget never handles it itself.
bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace sendora::ui
