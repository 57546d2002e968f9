// A plain-text box that takes pastes from the clipboard's text alone.
//
// Qt 6.4's own paste hands the text control the clipboard's data object and
// reads it there; under X11, once the program that owned the clipboard has
// quit, that read can crash the whole program. This box reads the
// clipboard's text itself and pastes nothing when there is none. Dropped
// data is the drag's own and is taken as before.
#pragma once

#include <QClipboard>
#include <QPlainTextEdit>

#include <functional>

namespace common {

class PasteSafeTextEdit : public QPlainTextEdit {
public:
    explicit PasteSafeTextEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

    // When set, what a paste or a drop brings is passed through it first (a
    // box with typing rules applies them to inserted text too).
    std::function<QString(const QString&)> filterInsert;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Where the data being inserted comes from.
    enum class Source { Clipboard, Selection, Drag };
    Source source_ = Source::Clipboard;
    QClipboard::Mode mode() const {
        return source_ == Source::Selection ? QClipboard::Selection : QClipboard::Clipboard;
    }
};

}  // namespace common
