// The clipboard data this program put there itself: only that is worth a
// question when the program ends.
#include "ChildWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace zel {

namespace {

// The data last put on the clipboard by this program, while the clipboard
// still holds it (the clipboard frees it when another program takes over).
QPointer<QMimeData>& OwnData() {
    static QPointer<QMimeData> data;
    return data;
}

}  // namespace

void PutOnProgramClipboard(QMimeData* data) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Once: a change by anyone else ends what this program owns.
    static const bool watched = [clipboard] {
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [clipboard] {
            if (clipboard->mimeData() != OwnData().data()) OwnData().clear();
        });
        return true;
    }();
    (void)watched;
    OwnData() = data;
    clipboard->setMimeData(data);
}

bool ProgramClipboardHas(const char* mimeType) {
    const QMimeData* now = QGuiApplication::clipboard()->mimeData();
    return now && OwnData() && now == OwnData().data() && now->hasFormat(QString::fromLatin1(mimeType));
}

}  // namespace zel
