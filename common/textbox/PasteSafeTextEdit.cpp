#include "PasteSafeTextEdit.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>

namespace common {

namespace {

// Sets the source for the time of one event and puts the old one back.
template <typename T>
class SourceScope {
public:
    SourceScope(T& slot, T value) : slot_(slot), old_(slot) { slot_ = value; }
    ~SourceScope() { slot_ = old_; }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

private:
    T& slot_;
    T old_;
};

}  // namespace

bool PasteSafeTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    if (source_ == Source::Drag)
        return filterInsert ? source->hasText() : QPlainTextEdit::canInsertFromMimeData(source);
    // A paste of nothing changes nothing, so the clipboard is not read here.
    return true;
}

void PasteSafeTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source_ == Source::Drag && !filterInsert) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source_ == Source::Drag ? source->text() : QGuiApplication::clipboard()->text(mode());
    if (filterInsert) text = filterInsert(text);
    if (text.isEmpty()) return;
    insertPlainText(text);
    ensureCursorVisible();
}

void PasteSafeTextEdit::dragEnterEvent(QDragEnterEvent* e) {
    SourceScope scope(source_, Source::Drag);
    QPlainTextEdit::dragEnterEvent(e);
}

void PasteSafeTextEdit::dragMoveEvent(QDragMoveEvent* e) {
    SourceScope scope(source_, Source::Drag);
    QPlainTextEdit::dragMoveEvent(e);
}

void PasteSafeTextEdit::dropEvent(QDropEvent* e) {
    SourceScope scope(source_, Source::Drag);
    QPlainTextEdit::dropEvent(e);
}

void PasteSafeTextEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the selection where the system has one.
    SourceScope scope(source_, e->button() == Qt::MiddleButton ? Source::Selection : source_);
    QPlainTextEdit::mouseReleaseEvent(e);
}

}  // namespace common
