#include "FieldFilters.h"

#include "common/textbox/PasteSafeTextEdit.h"
#include "sendora/widgets/core/KeyFilters.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

#include <algorithm>

using common::PasteSafeTextEdit;

namespace sendora::ui {

namespace {

enum class Rule { Numbers, NoTyping, NoTypingButBackspace, SelectAll };

class FieldFilter final : public QObject {
public:
    FieldFilter(QObject* field, Rule rule) : QObject(field), rule_(rule) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = TypedKey(static_cast<QKeyEvent*>(event));
            if (key == 0) return false;
            switch (rule_) {
                case Rule::Numbers:
                    // Enter is no character of the number: it goes on to
                    // the dialog's default button.
                    if (key == 13) return false;
                    return NumberKeyPress(key) == 0;
                case Rule::NoTyping:
                    return true;
                case Rule::NoTypingButBackspace:
                    return key != kBackspace;
                case Rule::SelectAll:
                    return false;
            }
        }
        if (event->type() == QEvent::FocusIn && rule_ == Rule::SelectAll) {
            auto* box = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
        return false;
    }

private:
    Rule rule_;
};

// Tells the user, once the box's change is over, why what came in was refused.
void TellLater(QWidget* box, UserDialogs& dialogs, const std::string& text) {
    QTimer::singleShot(0, box, [box, &dialogs, text] {
        dialogs.Message(box->window(), "Sendora", QString::fromStdString(text), BoxIcon::Information);
    });
}

// The length a QLineEdit takes when none is set.
constexpr int kNoLengthLimit = 32767;

// Text that comes into a number box other than by typed keys (those are
// filtered before) follows PastedNumberText: the part of the box's text
// that is new is found against the text the box had before. The box's
// length limit is kept here, so that a paste is judged whole before it is
// cut to fit (a cut number is another number).
class NumberValidator final : public QValidator {
public:
    NumberValidator(QLineEdit* box, UserDialogs& dialogs, NumberKind kind)
        : QValidator(box), box_(box), dialogs_(dialogs), kind_(kind), before_(box->text()) {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& now) { before_ = now; });
        // Where the next insertion goes: the selection it replaces, or the caret.
        auto place = [this] {
            selStart_ = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
            selLength_ = static_cast<int>(box_->selectedText().size());
        };
        connect(box, &QLineEdit::cursorPositionChanged, this, place);
        connect(box, &QLineEdit::selectionChanged, this, place);
        TakeLengthLimit();
        box->installEventFilter(this);
    }

    State validate(QString& input, int& pos) const override {
        if (input == before_) return Acceptable;
        // Text the program sets (a stored entry, say) has no undo step
        // before it and stands as it is, cut to the box's length; only what
        // the user brings in is checked.
        if (!box_->isUndoAvailable()) {
            if (input.size() > limit_) {
                input.truncate(limit_);
                pos = std::min(pos, limit_);
            }
            return Acceptable;
        }
        const auto [front, inserted, back] = Split(input);
        const std::u32string in = inserted.toStdU32String();
        const std::u32string now = input.toStdU32String();
        const std::optional<std::u32string> kept = PastedNumberText(in, kind_);
        if (!kept) {
            TellLater(box_, dialogs_, PastedNumberRefusal(in, kind_));
            return Invalid;
        }
        const size_t length = now.size() - in.size() + kept->size();
        if (length > static_cast<size_t>(limit_)) {
            // A key typed into a full box goes nowhere, as in any box.
            if (in.size() > 1) TellLater(box_, dialogs_, PastedNumberTooLong(in, limit_));
            return Invalid;
        }
        if (kept->size() != in.size()) {
            const QString upToCaret = front + QString::fromStdU32String(*kept);
            pos = static_cast<int>(upToCaret.size());
            input = upToCaret + back;
        }
        return Acceptable;
    }

protected:
    // Whatever set the box's limit, it is taken over before the user can
    // bring text in.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::FocusIn:
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
                TakeLengthLimit();
                break;
            default:
                break;
        }
        return false;
    }

private:
    struct Parts {
        QString front, inserted, back;
    };
    // now as the text before it with something inserted: at the selection
    // (or caret) the box had, or else where the two texts differ.
    Parts Split(const QString& now) const {
        const QString& was = before_;
        const qsizetype insertedLength = now.size() - (was.size() - selLength_);
        if (selStart_ >= 0 && insertedLength >= 0 && selStart_ + selLength_ <= was.size() &&
            QStringView(now).left(selStart_) == QStringView(was).left(selStart_) &&
            QStringView(now).mid(selStart_ + insertedLength) == QStringView(was).mid(selStart_ + selLength_))
            return {now.left(selStart_), now.mid(selStart_, insertedLength), now.mid(selStart_ + insertedLength)};
        qsizetype head = 0;
        while (head < now.size() && head < was.size() && now[head] == was[head]) ++head;
        qsizetype tail = 0;
        while (tail < now.size() - head && tail < was.size() - head &&
               now[now.size() - 1 - tail] == was[was.size() - 1 - tail])
            ++tail;
        return {now.left(head), now.mid(head, now.size() - head - tail), now.right(tail)};
    }

    void TakeLengthLimit() {
        if (box_->maxLength() >= kNoLengthLimit) return;
        limit_ = box_->maxLength();
        box_->setMaxLength(kNoLengthLimit);
    }

    QLineEdit* box_;
    UserDialogs& dialogs_;
    NumberKind kind_;
    QString before_;
    int selStart_ = -1;
    int selLength_ = 0;
    int limit_ = kNoLengthLimit;
};

}  // namespace

int TypedKey(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Backspace:
            return kBackspace;
        default:
            break;
    }
    const QString t = e->text();
    if (t.isEmpty() || t.at(0).category() == QChar::Other_Control) return 0;
    return static_cast<int>(t.toUcs4().value(0));
}

void AcceptNumbersOnly(QLineEdit* box, UserDialogs& dialogs, NumberKind kind) {
    new FieldFilter(box, Rule::Numbers);
    KeepNumbersOnly(box, dialogs, kind);
}

void KeepNumbersOnly(QLineEdit* box, UserDialogs& dialogs, NumberKind kind) {
    box->setValidator(new NumberValidator(box, dialogs, kind));
}

void DiscardTyping(QComboBox* box, bool allowBackspace) {
    new FieldFilter(box, allowBackspace ? Rule::NoTypingButBackspace : Rule::NoTyping);
}

void SelectAllOnFocus(QLineEdit* box) { new FieldFilter(box, Rule::SelectAll); }

namespace {

class PopUpKeyFilter final : public QObject {
public:
    explicit PopUpKeyFilter(QAbstractItemView* list) : QObject(list), list_(list) { list->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
        // At the current item, as the menu key puts it (in the list's view,
        // as a right click gives it); in the view's corner without one.
        const QRect item = list_->visualRect(list_->currentIndex());
        const QPoint at = item.isValid() ? item.center() : QPoint(0, 0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, list_->viewport()->mapToGlobal(at), key->modifiers());
        QCoreApplication::sendEvent(list_, &menu);
        return true;
    }

private:
    QAbstractItemView* list_;
};

}  // namespace

void OpenPopUpWithShiftF10(QAbstractItemView* list) { new PopUpKeyFilter(list); }

QGroupBox* MakeMessagePanel(const char* name, const char* tip, QObject* keys, UserDialogs& dialogs,
                            QPlainTextEdit*& text, QLabel*& counter, QLabel*& total) {
    auto* frame = new QGroupBox("Message To Send:");
    frame->setObjectName("messageFrame");
    auto* box = new PasteSafeTextEdit;
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setTabChangesFocus(true);
    box->installEventFilter(keys);
    auto* label = new QLabel("Characters Used:");
    label->setObjectName("charCountCaption");
    auto* count = new QLabel("0");
    count->setObjectName("charCountLabel");
    auto* limit = new QLabel("/160");
    limit->setObjectName("charLimitLabel");
    // Pasted and dropped text keeps the typing rules: no line breaks, and
    // no more than the total (the selection it replaces makes room). The
    // user hears how much did not fit.
    box->filterInsert = [box, limit, &dialogs](const QString& in) {
        const std::u32string pasted = in.toStdU32String();
        const std::optional<long> most = TotalFromLabel(limit->text().toStdString());
        const long used = static_cast<long>(box->toPlainText().toStdU32String().size()) -
                          static_cast<long>(box->textCursor().selectedText().toStdU32String().size());
        const long all = static_cast<long>(InsertedMessageText(pasted, static_cast<long>(pasted.size())).size());
        const long room = most ? *most - used : all;
        const std::u32string kept = InsertedMessageText(pasted, room);
        if (most && all > static_cast<long>(kept.size()))
            TellLater(box, dialogs, PastedTooLongText(all - static_cast<long>(kept.size()), *most));
        return QString::fromStdU32String(kept);
    };
    auto* counterRow = new QHBoxLayout;
    counterRow->addStretch();
    counterRow->addWidget(label);
    counterRow->addWidget(count);
    counterRow->addWidget(limit);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(box);
    layout->addLayout(counterRow);
    text = box;
    counter = count;
    total = limit;
    return frame;
}

}  // namespace sendora::ui
