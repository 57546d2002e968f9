// The program's help: bundled HTML pages with a contents list and a search.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace sendora::ui {

struct HelpTopic {
    QString file;   // page in the bundled help, e.g. "queue.html"
    QString title;  // the page's <title>
};

// The bundled topics in contents order; empty when the help is missing.
QList<HelpTopic> HelpTopics();
// The text of a bundled page, or an empty text.
QString HelpPage(const QString& file);

class HelpWindow : public QDialog {
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void showContents();
    void showSearch();
    void showTopic(const QString& file);

private:
    void filter(const QString& words);

    QLineEdit* search_;
    QListWidget* topics_;
    QTextBrowser* page_;
    QList<HelpTopic> all_;
};

}  // namespace sendora::ui
