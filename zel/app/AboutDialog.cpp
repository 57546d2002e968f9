#include "AboutDialog.h"

#include "ApplicationIcon.h"
#include "ApplicationInfo.h"
#include "AddressOpener.h"
#include "WindowRules.h"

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

// The product is taken in 64 bits, so 4,194,304 pages of 4096 bytes give 17,179,869,184 even where
// long has 32 bits; either query failing or reporting zero gives 0.
uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

// Maps Qt's lower-case kernel type to a display name; an unknown type is shown as Qt gives it, and
// an empty one as a general phrase.
QString KernelName() {
    const QString type = QSysInfo::kernelType();
    if (type == QStringLiteral("linux")) return QStringLiteral("Linux");
    if (type == QStringLiteral("winnt")) return QStringLiteral("Windows");
    if (type == QStringLiteral("darwin")) return QStringLiteral("Darwin");
    if (type == QStringLiteral("freebsd")) return QStringLiteral("FreeBSD");
    return type.isEmpty() ? QStringLiteral("the system") : type;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    programIcon = new QLabel(this);
    programIcon->setFixedSize(32, 32);
    programIcon->setCursor(Qt::PointingHandCursor);
    programIcon->setToolTip(QString::fromLatin1(MakerAddress));
    // The filter routes the icon's mouse events to eventFilter, which acts on the release.
    programIcon->installEventFilter(this);

    // The product name in bold with a light shadow one pixel right and down.
    auto* nameBox = new QWidget(this);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    // The shadow is created first so the name label, a later sibling, is stacked above it; the
    // label's transparent background lets the shadow show through at its one-pixel offset.
    productNameShadow = new QLabel(nameBox);
    productNameShadow->setFont(bold);
    productNameShadow->setStyleSheet(QStringLiteral("color: palette(light)"));
    productNameShadow->move(1, 1);
    productNameLabel = new QLabel(nameBox);
    productNameLabel->setFont(bold);
    productNameLabel->setStyleSheet(QStringLiteral("color: black; background: transparent"));
    productNameLabel->move(0, 0);
    // nameBox has no layout, so its labels are placed by move and the box needs its own minimum
    // size to claim room in the top row.
    nameBox->setMinimumSize(220, 18);

    versionLabel = new QLabel(this);
    legalLabel = new QLabel(this);
    systemLabel = new QLabel(this);
    memoryCaptionLabel = new QLabel(this);
    memoryLabel = new QLabel(this);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(programIcon);
    top->addWidget(nameBox, 1);
    layout->addLayout(top);
    for (QWidget* w :
         {static_cast<QWidget*>(versionLabel), static_cast<QWidget*>(legalLabel), static_cast<QWidget*>(systemLabel),
          static_cast<QWidget*>(memoryCaptionLabel), static_cast<QWidget*>(memoryLabel), static_cast<QWidget*>(bevel)})
        layout->addWidget(w);
    layout->addWidget(okButton, 0, Qt::AlignHCenter);
    // The texts first, then the size: every line fits at any font size.
    ShowProgramTexts();
    // The dialog can never be resized, and is never smaller than 315 by 255 even when the texts
    // need less.
    setFixedSize(sizeHint().expandedTo(QSize(315, 255)));
    okButton->setFocus();
}

void AboutDialog::ShowProgramTexts() {
    const VersionInfo& info = ApplicationInfo();
    productNameLabel->setText(info.productName);
    productNameShadow->setText(info.productName);
    // The name labels sit outside any layout, so they must be sized to their new text by hand or
    // it is clipped.
    productNameLabel->adjustSize();
    productNameShadow->adjustSize();
    versionLabel->setText(QStringLiteral("Version ") + info.productVersion + QStringLiteral(" (build ") +
                          info.fileVersion + QStringLiteral(")"));
    legalLabel->setText(info.legalCopyright + QStringLiteral(" ") + info.companyName);
    setWindowTitle(QStringLiteral("About ") + info.productName);
    programIcon->setPixmap(ApplicationIcon().pixmap(32, 32));
    // The system by its own name, its kernel and the memory the kernel reports.
    systemLabel->setText(
        QStringLiteral("%1, %2 kernel %3").arg(QSysInfo::prettyProductName(), KernelName(), QSysInfo::kernelVersion()));
    memoryCaptionLabel->setText(QStringLiteral("Physical memory reported by %1:").arg(KernelName()));
    const QString group = QLocale().groupSeparator();
    // FormatKilobytes takes one char, so a locale separator that is not a single ASCII character,
    // such as a non-breaking space, falls back to a comma.
    const char separator = group.size() == 1 && group[0].unicode() < 128 ? group[0].toLatin1() : ',';
    memoryLabel->setText(QString::fromStdString(FormatKilobytes(PhysicalMemoryBytes(), separator)));
}

void AboutDialog::OnProgramIconClicked() {
    // As before, an address the desktop cannot open is not reported.
    static_cast<void>(OpenAddress(QString::fromLatin1(MakerAddress)));
    accept();
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    // Escape closes the dialog as rejected without passing the key on; every other key goes to
    // QDialog.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the release from reaching the icon label once the dialog has been
    // accepted.
    if (watched == programIcon && event->type() == QEvent::MouseButtonRelease) {
        OnProgramIconClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zel
