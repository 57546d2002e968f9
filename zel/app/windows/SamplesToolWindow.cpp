/*
 * Creates the samples window as a tool window of the main window and routes its hint and shown
 * signals to the main window. The window is placed from the stored settings, or beside the main
 * window when nothing is stored. If the restore would show it before the main window is visible,
 * it is hidden and held until ShowHeld. A window with no stored place is placed again once it is
 * shown and its frame size is known. SavePlace writes the place at most once per run.
 */
#include "SamplesToolWindow.h"

#include "MainWindow.h"
#include "SamplesWindow.h"
#include "zel/app/program/core/WindowPosition.h"
#include "zel/app/program/ProgramSettings.h"

#include <QMdiArea>
#include <QScreen>

namespace zel {

namespace {

const QString kToolWindowsKey = QStringLiteral("1.0\\Tool Windows");

}  // namespace

SamplesToolWindow::SamplesToolWindow(MainWindow& main, UserPrompts& prompts, bool mainStored) : main_(main) {
    window_ = new SamplesWindow(prompts, &main_);
    QObject::connect(window_, &SamplesWindow::HintChanged, &main_, &MainWindow::ShowHint);
    QObject::connect(window_, &SamplesWindow::ShownChanged, &main_, &MainWindow::SamplesShown);
    // Without a stored entry, the first place is set before the restore. The main window may move
    // over only when it had no stored place of its own.
    const bool samplesStored = ReadSettingsString(kToolWindowsKey, QStringLiteral("Samples")).has_value();
    if (!samplesStored) PlaceFirst(!mainStored);
    // Runs after PlaceFirst so that a stored place wins. The restore may also show the window.
    RestoreWindowPosition(window_, kToolWindowsKey, QStringLiteral("Samples"), false);
    needPlace_ = !samplesStored;
    // If the restore showed the window while the main window is still hidden, it is hidden here
    // and ShowHeld shows it later.
    if (!main_.isVisible() && window_->isVisible()) {
        window_->hide();
        held_ = true;
    } else if (needPlace_ && window_->isVisible()) {
        // Once shown, its frame is known: the place again, frame and all.
        needPlace_ = false;
        PlaceFirst(false);
    }
}

void SamplesToolWindow::ShowHeld() {
    // An early call, made before the main window is shown, leaves the window waiting.
    if (!held_ || !main_.isVisible()) return;
    held_ = false;
    window_->show();
    if (needPlace_) {
        // Once shown, its frame is known: the place again, frame and all.
        needPlace_ = false;
        PlaceFirst(false);
    }
}

void SamplesToolWindow::PlaceFirst(bool mainMovable) {
    const QScreen* s = main_.screen();
    // With no screen there is no area to place within, so the windows keep their places.
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QRect frame = main_.frameGeometry();
    // The samples window's frame: its own size in the main window's frame.
    const QMargins margins(main_.geometry().left() - frame.left(), main_.geometry().top() - frame.top(),
                           frame.right() - main_.geometry().right(), frame.bottom() - main_.geometry().bottom());
    // The main window's frame margins are taken as the samples window's as well. For example, a
    // main geometry whose left edge is 108 inside a frame whose left edge is 100 gives a left
    // margin of 8.
    const QSize samples = window_->size().grownBy(margins);
    // The top of the MDI area, measured from the main window's frame top: its offset inside the
    // client area plus the title-bar height in margins.top().
    const int workTop = main_.MdiArea()->mapTo(&main_, QPoint(0, 0)).y() + margins.top();
    const FirstWindowPlaces p =
        FirstSamplesPlaces({frame.left(), frame.top(), frame.width(), frame.height()}, workTop, samples.width(),
                           samples.height(), {area.left(), area.top(), area.width(), area.height()}, mainMovable);
    // The main window is moved only when the computed place differs from where its frame already
    // is.
    if (p.main != WindowPlace{frame.left(), frame.top()}) main_.move(p.main.left, p.main.top);
    window_->move(p.samples.left, p.samples.top);
}

bool SamplesToolWindow::SavePlace() {
    // Later calls report success without writing again.
    if (placeSaved_) return true;
    placeSaved_ = true;
    if (held_) {
        // Never shown in this run: it is still to be shown at the next.
        const QRect g = window_->geometry();
        return WriteSettingsString(
            kToolWindowsKey, QStringLiteral("Samples"),
            QString::fromStdString(FormatWindowPosition(true, false, g.left(), g.top(), g.width(), g.height(), false)));
    }
    return StoreWindowPosition(window_, kToolWindowsKey, QStringLiteral("Samples"), false);
}

}  // namespace zel
