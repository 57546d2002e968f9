// The news text in a QTextDocument: the rich-text reader's output turned
// into QTextCursor calls. Text from the server never goes through setHtml.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace zel {

// Replaces the document's content with data, read as rich text when it
// starts as such and as plain text otherwise.
void FillNewsDocument(QTextDocument* document, const QByteArray& data);

}  // namespace zel
