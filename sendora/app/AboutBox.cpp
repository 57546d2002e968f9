/*
 * Builds a frameless about dialog with a picture, a bold title at double size, the version from
 * the build macros, a wrapped description, and two flat buttons styled as links that pass the
 * support address or the web page to UserDialogs::OpenLink. A mouse press on the dialog, or on the
 * frame, picture or labels through the event filter, accepts the dialog, and so does any key that
 * reaches it. The link buttons get no filter, so a click on one is handled by the button and opens
 * its link.
 */
#include "AboutBox.h"

#include "sendora/widgets/UserDialogs.h"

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

// Joins the two build-time numbers with a dot: major 3 and minor 1 give "3.1". The #error above
// stops a build that does not define the major number.
QString ProgramVersion() {
    return QString::number(SENDORA_VERSION_MAJOR) + "." + QString::number(SENDORA_VERSION_MINOR);
}

AboutBox::AboutBox(UserDialogs& dialogs, QString supportMail, QString webPage, const QIcon& picture, QWidget* parent)
    : QDialog(parent) {
    setObjectName("aboutBox");
    setWindowTitle("About Sendora");
    // With no frame there is no title bar or close button, so the mouse and key handlers below are
    // the only way the box closes.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* splashFrame = new QFrame;
    splashFrame->setObjectName("splashFrame");
    splashFrame->setFrameShape(QFrame::Box);
    splashFrame->setFrameShadow(QFrame::Raised);
    splashFrame->setLineWidth(2);

    auto* pictureLabel = new QLabel;
    pictureLabel->setObjectName("pictureLabel");
    pictureLabel->setPixmap(picture.pixmap(64, 64));
    auto* title = new QLabel("Sendora");
    title->setObjectName("titleLabel");
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    versionLabel_ = new QLabel("version " + ProgramVersion());
    versionLabel_->setObjectName("versionLabel");
    descriptionLabel_ = new QLabel("Sends short text messages to mobile telephones and pagers through a modem.");
    descriptionLabel_->setObjectName("descriptionLabel");
    descriptionLabel_->setWordWrap(true);

    supportMailLink_ = new QPushButton("Support by E-Mail");
    supportMailLink_->setObjectName("supportMailLink");
    supportMailLink_->setToolTip(supportMail);
    supportMailLink_->setCursor(Qt::PointingHandCursor);
    webPageLink_ = new QPushButton("Sendora on the Web");
    webPageLink_->setObjectName("webPageLink");
    webPageLink_->setToolTip(webPage);
    webPageLink_->setCursor(Qt::PointingHandCursor);
    // autoDefault is off, so neither link becomes the dialog's default button.
    for (QPushButton* b : {supportMailLink_, webPageLink_}) {
        b->setFlat(true);
        b->setAutoDefault(false);
        // Shown as links.
        b->setStyleSheet("QPushButton { color: palette(link); text-decoration: underline; border: none; }");
    }
    // The lambdas hold dialogs by reference, so the UserDialogs object must outlive this box. The
    // addresses are captured by value.
    connect(supportMailLink_, &QPushButton::clicked, this, [&dialogs, supportMail] { dialogs.OpenLink(supportMail); });
    connect(webPageLink_, &QPushButton::clicked, this, [&dialogs, webPage] { dialogs.OpenLink(webPage); });

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(versionLabel_);
    text->addSpacing(8);
    text->addWidget(descriptionLabel_);
    auto* top = new QHBoxLayout;
    top->addWidget(pictureLabel, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto* links = new QHBoxLayout;
    links->addWidget(supportMailLink_);
    links->addStretch();
    links->addWidget(webPageLink_);
    auto* inner = new QVBoxLayout(splashFrame);
    inner->setContentsMargins(18, 18, 18, 12);
    inner->addLayout(top);
    inner->addSpacing(12);
    inner->addLayout(links);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(splashFrame);
    // The description wraps within this fixed width.
    setFixedWidth(420);

    // A click on any picture or label closes the box, as one on the box does.
    for (QWidget* w :
         {static_cast<QWidget*>(splashFrame), static_cast<QWidget*>(pictureLabel), static_cast<QWidget*>(title),
          static_cast<QWidget*>(versionLabel_), static_cast<QWidget*>(descriptionLabel_)})
        w->installEventFilter(this);
}

// Any press on the dialog's own area closes it with Accepted. The button pressed is not checked.
void AboutBox::mousePressEvent(QMouseEvent*) { accept(); }

// Every key that reaches the dialog accepts it, Escape included, so the box never closes with
// Rejected this way.
void AboutBox::keyPressEvent(QKeyEvent*) { accept(); }

// This filter is installed on the frame, picture and labels. A press there is consumed by
// returning true, so the widget never sees it, and the dialog accepts. Other events go on to the
// base filter.
bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace sendora::ui
