/*
 * Lets the user pick a file through dialogs and passes its bytes, the current message and the
 * total parsed from the label to AppendTextFile. The result is then written back into the box.
 */
#include "TextFileInsert.h"

#include "sendora/widgets/core/KeyFilters.h"

#include <QFile>
#include <QPlainTextEdit>

namespace sendora::ui {

void InsertTextFile(QWidget* parent, UserDialogs& dialogs, QPlainTextEdit& message, const QString& totalLabel,
                    const QString& startFolder) {
    const QString path = dialogs.OpenTextFile(parent, "Open Text File", startFolder);
    if (!path.isEmpty()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            // At most 1 << 20 bytes (1,048,576) are read; anything past that in a larger file
            // never reaches the message.
            const QByteArray bytes = f.read(1 << 20);
            const std::optional<long> total = TotalFromLabel(totalLabel.toStdString());
            std::u32string current = message.toPlainText().toStdU32String();
            InsertResult r = AppendTextFile(
                std::move(current), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), total);
            message.setPlainText(QString::fromStdU32String(r.text));
            if (r.truncated) {
                // truncated is only set when total holds a value, so *total is there here.
                dialogs.Message(parent, "Sendora", QString::fromStdString(TruncatedText(*total)), BoxIcon::Information);
                return;
            }
        }
    }
    message.moveCursor(QTextCursor::End);
}

}  // namespace sendora::ui
