#include "FieldFilters.h"

#include "PasteSafeTextEdit.h"
#include "core/KeyFilters.h"

#include <QComboBox>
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

// Whatever the box is given keeps its digits and "+": the rule of typed
// keys for text that comes in other ways.
class NumberValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const std::u32string all = input.toStdU32String();
        const std::u32string before = QStringView(input).left(pos).toString().toStdU32String();
        const std::u32string kept = InsertedNumberText(all);
        if (kept.size() != all.size()) {
            pos = static_cast<int>(InsertedNumberText(before).size());
            input = QString::fromStdU32String(kept);
        }
        return Acceptable;
    }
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

void AcceptNumbersOnly(QLineEdit* box) {
    new FieldFilter(box, Rule::Numbers);
    KeepNumbersOnly(box);
}

void KeepNumbersOnly(QLineEdit* box) { box->setValidator(new NumberValidator(box)); }

void DiscardTyping(QComboBox* box, bool allowBackspace) {
    new FieldFilter(box, allowBackspace ? Rule::NoTypingButBackspace : Rule::NoTyping);
}

void SelectAllOnFocus(QLineEdit* box) { new FieldFilter(box, Rule::SelectAll); }

QGroupBox* MakeMessagePanel(const char* name, const char* tip, QObject* keys, QPlainTextEdit*& text, QLabel*& counter,
                            QLabel*& total) {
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
    // no more than the total (the selection it replaces makes room).
    box->filterInsert = [box, limit](const QString& in) {
        const std::optional<long> most = TotalFromLabel(limit->text().toStdString());
        const long used = static_cast<long>(box->toPlainText().toStdU32String().size()) -
                          static_cast<long>(box->textCursor().selectedText().toStdU32String().size());
        const long room = most ? *most - used : static_cast<long>(in.size()) * 2;
        return QString::fromStdU32String(InsertedMessageText(in.toStdU32String(), room));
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
