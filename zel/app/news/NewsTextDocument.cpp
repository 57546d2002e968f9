#include "NewsTextDocument.h"

#include "zel/app/news/core/RichTextReader.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace zel {

namespace {

class CursorSink : public RichTextSink {
public:
    explicit CursorSink(QTextDocument* document) : cursor_(document) {}

    void Text(std::string_view utf8, const RichTextFormat& format) override {
        QTextCharFormat f;
        f.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(format.italic);
        f.setFontUnderline(format.underline);
        cursor_.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), f);
    }
    void Paragraph() override { cursor_.insertBlock(); }
    void Begin() { cursor_.beginEditBlock(); }
    void End() { cursor_.endEditBlock(); }

private:
    QTextCursor cursor_;
};

}  // namespace

void FillNewsDocument(QTextDocument* document, const QByteArray& data) {
    document->clear();
    // One edit block: the document is laid out once at its end, not after
    // every run of text (which costs time quadratic in the number of runs).
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    CursorSink sink(document);
    sink.Begin();
    ReadNewsText(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), sink);
    sink.End();
    document->setUndoRedoEnabled(undo);
}

}  // namespace zel
