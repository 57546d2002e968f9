/*
 * Builds a fixed-size About box with the product name over a one-pixel shadow, the version, the
 * legal text, the system description and the physical memory. The constructor creates the widgets
 * and layout, then calls ShowProgramTexts to fill every label before fixing the size, so the size
 * fits the filled texts. A mouse release on the icon reaches eventFilter, which calls
 * OnProgramIconClicked. That method opens MakerAddress and closes the box only if the open
 * succeeds. Failures go to the UserPrompts reference held in prompts_, so that object must outlive
 * the dialog.
 */
#include "AboutDialog.h"

#include "AddressOpener.h"
#include "ApplicationIcon.h"
#include "ApplicationInfo.h"
#include "UserPrompts.h"
#include "zel/app/program/core/Kilobytes.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include <unistd.h>

namespace zel {

const char* const AboutDialog::MakerAddress = "https://www.quenby.example/";

// Multiplies the page count by the page size, both from sysconf, after casting each to 64 bits so
// the product cannot overflow a 32-bit long. For example, 4,194,304 pages of 4096 bytes give
// 17,179,869,184. A count or size of zero or less, including sysconf's -1 on failure, yields 0.
uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

// Maps Qt's lowercase kernel type to a display name. An unknown type is shown as given. An empty
// type becomes "the system", so the memory caption reads "reported by the system".
QString KernelName() {
    const QString type = QSysInfo::kernelType();
    if (type == QStringLiteral("linux")) return QStringLiteral("Linux");
    if (type == QStringLiteral("winnt")) return QStringLiteral("Windows");
    if (type == QStringLiteral("darwin")) return QStringLiteral("Darwin");
    if (type == QStringLiteral("freebsd")) return QStringLiteral("FreeBSD");
    return type.isEmpty() ? QStringLiteral("the system") : type;
}

AboutDialog::AboutDialog(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    programIcon_ = new QLabel(this);
    programIcon_->setObjectName(QStringLiteral("programIcon"));
    programIcon_->setFixedSize(32, 32);
    programIcon_->setCursor(Qt::PointingHandCursor);
    programIcon_->setToolTip(QString::fromLatin1(MakerAddress));
    // QLabel has no click signal, so clicks on the icon are caught in eventFilter.
    programIcon_->installEventFilter(this);

    // The product name in bold with a light shadow one pixel right and down.
    auto* nameBox = new QWidget(this);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    // The shadow is created before the name label, so the later sibling is painted on top of it.
    productNameShadow_ = new QLabel(nameBox);
    productNameShadow_->setFont(bold);
    productNameShadow_->setStyleSheet(QStringLiteral("color: palette(light)"));
    productNameShadow_->move(1, 1);
    productNameLabel_ = new QLabel(nameBox);
    productNameLabel_->setFont(bold);
    // The transparent background lets the shadow, offset by one pixel, show around the text.
    productNameLabel_->setStyleSheet(QStringLiteral("color: black; background: transparent"));
    productNameLabel_->move(0, 0);
    // nameBox has no layout and its children are placed with move, so this minimum size is what
    // reserves room for them in the top row.
    nameBox->setMinimumSize(220, 18);

    versionLabel_ = new QLabel(this);
    versionLabel_->setObjectName(QStringLiteral("versionLabel"));
    legalLabel_ = new QLabel(this);
    legalLabel_->setObjectName(QStringLiteral("legalLabel"));
    systemLabel_ = new QLabel(this);
    systemLabel_->setObjectName(QStringLiteral("systemLabel"));
    memoryCaptionLabel_ = new QLabel(this);
    memoryCaptionLabel_->setObjectName(QStringLiteral("memoryCaptionLabel"));
    memoryLabel_ = new QLabel(this);
    memoryLabel_->setObjectName(QStringLiteral("memoryLabel"));
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(programIcon_);
    top->addWidget(nameBox, 1);
    layout->addLayout(top);
    for (QWidget* w : {static_cast<QWidget*>(versionLabel_), static_cast<QWidget*>(legalLabel_),
                       static_cast<QWidget*>(systemLabel_), static_cast<QWidget*>(memoryCaptionLabel_),
                       static_cast<QWidget*>(memoryLabel_), static_cast<QWidget*>(bevel)})
        layout->addWidget(w);
    layout->addWidget(okButton_, 0, Qt::AlignHCenter);
    // The texts first, then the size: every line fits at any font size.
    ShowProgramTexts();
    // Each dimension takes the larger of the hint and the floor. A hint of 340×230 gives 340×255.
    setFixedSize(sizeHint().expandedTo(QSize(315, 255)));
    okButton_->setFocus();
}

void AboutDialog::ShowProgramTexts() {
    const VersionInfo& info = ApplicationInfo();
    productNameLabel_->setText(info.productName);
    productNameShadow_->setText(info.productName);
    productNameLabel_->adjustSize();
    productNameShadow_->adjustSize();
    versionLabel_->setText(QStringLiteral("Version ") + info.productVersion + QStringLiteral(" (build ") +
                           info.fileVersion + QStringLiteral(")"));
    legalLabel_->setText(info.legalCopyright + QStringLiteral(" ") + info.companyName);
    setWindowTitle(QStringLiteral("About ") + info.productName);
    programIcon_->setPixmap(ApplicationIcon().pixmap(32, 32));
    // The system by its own name, its kernel and the memory the kernel reports.
    systemLabel_->setText(
        QStringLiteral("%1, %2 kernel %3").arg(QSysInfo::prettyProductName(), KernelName(), QSysInfo::kernelVersion()));
    memoryCaptionLabel_->setText(QStringLiteral("Physical memory reported by %1:").arg(KernelName()));
    const QString group = QLocale().groupSeparator();
    // The locale's group separator is used only when it is a single ASCII character. A
    // non-breaking space (U+00A0) or a longer separator falls back to a comma.
    const char separator = group.size() == 1 && group[0].unicode() < 128 ? group[0].toLatin1() : ',';
    memoryLabel_->setText(QString::fromStdString(FormatKilobytes(PhysicalMemoryBytes(), separator)));
}

// Public, so it can also be called directly without a click; on success it accepts the dialog.
void AboutDialog::OnProgramIconClicked() {
    // An address the desktop cannot open is told, and the box stays.
    if (const Result<void> opened = OpenAddress(QString::fromLatin1(MakerAddress)); !opened) {
        prompts_.Error(this, QString::fromStdString(opened.error()));
        return;
    }
    accept();
}

// Escape rejects here and does not reach QDialog. Every other key, such as Enter for the default
// OK button, keeps QDialog's handling.
void AboutDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the release on the icon is consumed, by returning true. Presses and other widgets'
    // events pass to QDialog.
    if (watched == programIcon_ && event->type() == QEvent::MouseButtonRelease) {
        OnProgramIconClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
