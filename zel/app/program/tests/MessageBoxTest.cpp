// The program's own message boxes (not the scripted ones of the other window
// tests): a report too long for the screen is summed up, with its whole text
// in a scrollable part, and the box with its OK stays on the screen.
#include "zel/app/windows/tests/GuiTestSupport.h"
#include "common/bytes/ByteIO.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

using common::ByteView;

namespace zel {

namespace {

using MessageBoxTest = GuiTest;

// Passes every question on to the prompts it points at.
class ForwardedPrompts : public UserPrompts {
public:
    explicit ForwardedPrompts(UserPrompts* prompts) : to(prompts) {}
    void Information(QWidget* parent, const QString& text) override { to->Information(parent, text); }
    void Error(QWidget* parent, const QString& text) override { to->Error(parent, text); }
    Answer Confirm(QWidget* parent, const QString& text, bool withCancel) override {
        return to->Confirm(parent, text, withCancel);
    }
    QString OpenFontFileName(QWidget* parent) override { return to->OpenFontFileName(parent); }
    QString SaveFontFileName(QWidget* parent, const QString& initial) override {
        return to->SaveFontFileName(parent, initial);
    }

    UserPrompts* to;
};

// Makes every second 'loca' offset 0, so that about half the glyphs have
// decreasing offsets: one repair note each.
void DamageEveryOtherGlyph(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray font = f.readAll();
    const ByteView bytes(reinterpret_cast<const uint8_t*>(font.constData()), static_cast<size_t>(font.size()));
    auto u16 = [&](qsizetype at) { return bytes.U16(static_cast<size_t>(at)); };
    auto u32 = [&](qsizetype at) { return qsizetype(bytes.U32(static_cast<size_t>(at))); };
    qsizetype loca = 0, locaLength = 0, head = 0;
    for (int t = 0; t < u16(4); ++t) {
        const qsizetype record = 12 + 16 * t;
        const QByteArray table = font.mid(record, 4);
        if (table == "loca") loca = u32(record + 8), locaLength = u32(record + 12);
        if (table == "head") head = u32(record + 8);
    }
    ASSERT_GT(loca, 0);
    ASSERT_GT(head, 0);
    const int entry = u16(head + 50) == 0 ? 2 : 4;
    for (qsizetype at = loca + entry; at + entry <= loca + locaLength; at += 2 * entry)
        for (int b = 0; b < entry; ++b) font[at + b] = 0;
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(font), font.size());
}

TEST_F(MessageBoxTest, ALongRepairReportFitsTheScreen) {
    const QString path = FontCopy(QStringLiteral("DejaVuSans.ttf"), QStringLiteral("damaged.ttf"));
    DamageEveryOtherGlyph(path);
    QtPrompts programPrompts;
    ForwardedPrompts asked(&prompts);
    auto m = MakeMain(asked);
    asked.to = &programPrompts;  // the program's own boxes
    const QRect screen = m->screen()->availableGeometry();
    bool ran = false;
    OnNextModal([&](QWidget* w) {
        ran = true;
        // The box closes however the checks end.
        const std::unique_ptr<QWidget, void (*)(QWidget*)> closing(w, [](QWidget* d) { d->close(); });
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("Some parts of %1 were damaged").arg(path)))
            << box->text().toStdString();
        EXPECT_GT(box->detailedText().count(QLatin1Char('\n')), 1000);
        EXPECT_LT(box->text().count(QLatin1Char('\n')), 32);
        QPushButton* ok = qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
        ASSERT_NE(ok, nullptr);
        auto onScreen = [&](const char* when) {
            EXPECT_LE(box->frameGeometry().height(), screen.height()) << when;
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()))) << when;
        };
        onScreen("summary");
        // The details, opened, scroll within the box.
        QPushButton* details = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("Show Details"))) details = b;
        ASSERT_NE(details, nullptr);
        details->click();
        QApplication::processEvents();
        auto* text = box->findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisible());
        EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
        onScreen("details");
        ok->click();
    });
    m->OpenFontFile(path);
    EXPECT_TRUE(ran);
    asked.to = &prompts;
    prompts.answers = {UserPrompts::Answer::No};
}

}  // namespace

}  // namespace zel
