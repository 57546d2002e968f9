/*
 * Builds three read-only monospace boxes in a grid: received and sent side by side, and the
 * telephony log below across both columns. The log box is wrapped in a LogTextBox, so the
 * telephony layer writes to it through that interface. Show replaces both monitor texts with the
 * Windows-1252 bytes converted to UTF-8 and scrolls each to its end.
 */
#include "LineMonitors.h"

#include "sendora/sending/Cp1252.h"
#include "sendora/widgets/QtString.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace sendora::ui {

namespace {

// The log box over the telephony log's text box.
class PlainTextLogBox final : public sendora::platform::LogTextBox {
public:
    explicit PlainTextLogBox(QPlainTextEdit& box) : box_(box) {}
    std::string text() const override { return box_.toPlainText().toStdString(); }
    void setText(const std::string& t) override { box_.setPlainText(Q(t)); }
    // Text is inserted through a separate cursor at the document's end, so it continues the last
    // line unless t brings its own line break.
    void append(const std::string& t) override {
        QTextCursor c(box_.document());
        c.movePosition(QTextCursor::End);
        c.insertText(Q(t));
        box_.moveCursor(QTextCursor::End);  // the newest line in view
    }
    void moveCaretToEnd() override { box_.moveCursor(QTextCursor::End); }

private:
    QPlainTextEdit& box_;
};

}  // namespace

LineMonitors::LineMonitors() {
    auto monitor = [](const char* name, const char* tip) {
        auto* m = new QPlainTextEdit;
        m->setObjectName(name);
        m->setToolTip(tip);
        m->setReadOnly(true);
        // A text cursor shows where the focus is, and the keys move through
        // the lines and select them for copying.
        m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Only the newest 200 blocks are kept, and older lines drop off the top.
        m->setMaximumBlockCount(200);
        m->setFixedHeight(60);
        QFont f("Monospace");
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSize(8);
        m->setFont(f);
        return m;
    };
    receivedMonitor_ = monitor("receivedMonitor", "Received From Message Centre");
    sentMonitor_ = monitor("sentMonitor", "Sent To Message Centre");
    telephonyLog_ = monitor("telephonyLog", "Telephony Log");
    layout_ = new QGridLayout;
    layout_->addWidget(new QLabel("Received:"), 0, 0);
    layout_->addWidget(new QLabel("Sent:"), 0, 1);
    layout_->addWidget(receivedMonitor_, 1, 0);
    layout_->addWidget(sentMonitor_, 1, 1);
    layout_->addWidget(new QLabel("Telephony Log:"), 2, 0, 1, 2);
    layout_->addWidget(telephonyLog_, 3, 0, 1, 2);

    auto topic = [](const char* title, const char* text) { return QString("<b>%1</b><br>%2").arg(title, text); };
    receivedMonitor_->setWhatsThis(topic("Received", "What the message centre sent during the call."));
    sentMonitor_->setWhatsThis(topic("Sent", "What Sendora sent to the message centre (passwords are never shown)."));
    telephonyLog_->setWhatsThis(topic("Telephony Log", "Each step of the modem line, numbered."));
    // The log box keeps a reference to the log edit. The edits have no parent until the layout is
    // installed on a widget, which then owns them.
    logBox_ = std::make_unique<PlainTextLogBox>(*telephonyLog_);
}

LineMonitors::~LineMonitors() = default;

void LineMonitors::Show(const std::string& received, const std::string& sent) {
    // Each call replaces the whole text rather than appending.
    receivedMonitor_->setPlainText(Q(sending::Cp1252ToUtf8(received)));
    receivedMonitor_->moveCursor(QTextCursor::End);
    sentMonitor_->setPlainText(Q(sending::Cp1252ToUtf8(sent)));
    sentMonitor_->moveCursor(QTextCursor::End);
}

}  // namespace sendora::ui
