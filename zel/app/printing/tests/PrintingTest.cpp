// Printing the glyph overview: the Print command, the options dialog with
// its size, row and column fields, and the printed pages, written as PDF
// files through the main window's printer and judged by poppler.
#include "zel/app/windows/tests/GuiTestSupport.h"

#include "zel/app/printing/GlyphPrintJob.h"
#include "zel/app/printing/PrintOptionsDialog.h"
#include "zel/app/printing/PrintProgressWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace zel {

namespace {

// The glyph count of the DejaVu Sans copy opened in SetUp. With 272 cells a page at size 24, it
// fills 22 pages and leaves 6253 - 22 * 272 = 269 for a 23rd.
constexpr int kDejaVuGlyphs = 6253;
// Letter paper with quarter-inch margins at 600 dpi: 4800 x 6300 dots,
// 16 x 17 cells of size 24 a page, 23 pages for DejaVu Sans.
constexpr int kPagesAt24 = 23;

// Runs an external tool and returns what it printed. A nonzero exit records a failure along with
// the tool's output but still returns, so callers go on with whatever text came back.
QString Run(const QString& program, const QStringList& arguments) {
    QString out;
    EXPECT_EQ(RunProgram(program, arguments, &out), 0) << program.toStdString() << " " << out.toStdString();
    return out;
}

// Scans pdfinfo's output for the first line that begins with key and a colon, and returns the rest
// trimmed. Returns an empty string when no line matches.
QString PdfInfo(const QString& file, const QString& key) {
    for (const QString& line : Run(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':'))) return line.mid(key.size() + 1).trimmed();
    return {};
}

// The words of one page, in reading order.
QStringList PageWords(const QString& file, int page) {
    // -f and -l limit pdftotext to one page, -layout keeps the header and the names in their
    // printed order, and "-" sends the text to standard output. Splitting on any whitespace turns
    // the header into words such as "glyphs," and "page".
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-layout"), file, QStringLiteral("-")})
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Sends a focus-out event straight to the field, so the dialog runs its leaving rules without real
// keyboard focus and without being shown.
void Leave(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// The focus-in counterpart. The count fields record on it the count that comes back when invalid
// text is left or confirmed.
void Enter(QWidget* field) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &in);
}

// Selecting everything first makes the typed text replace the field. keyClicks types one character
// at a time, so each prefix goes through the while-typing rule; "3000" passes through "30" and
// "300" on the way.
void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

class PrintingTest : public GuiTest {
protected:
    // Opens a copy of DejaVu Sans in a fresh main window. The main window's printer is set to
    // write a PDF at 600 dpi on letter paper with quarter-inch margins: 8 x 10.5 inches, or 4800 x
    // 6300 dots. That is the device the dialog and the job lay out for.
    void SetUp() override {
        GuiTest::SetUp();
        main = MakeMain();
        main->OpenFontFile(FontCopy(QStringLiteral("DejaVuSans.ttf")));
        window = main->GetActiveFontWindow();
        ASSERT_NE(window, nullptr);
        prompts.informations.clear();  // what the font's loading left out
        // The PDF goes into its own out directory so the cancel test can list every file written
        // there.
        pdf = dir.filePath(QStringLiteral("out/glyphs.pdf"));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        QPrinter& p = Printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setResolution(600);
        p.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                    QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    }
    void TearDown() override {
        // Queues a No for any question asked while the main window closes, so teardown does not
        // wait on a prompt.
        prompts.answers = {UserPrompts::Answer::No};
        main.reset();
        GuiTest::TearDown();
    }
    QPrinter& Printer() { return main->Printer(); }
    // Marks each given glyph number as selected in the font window; earlier selections are kept.
    void Select(std::initializer_list<int> glyphs) {
        for (int g : glyphs) window->Selection().Set(GlyphNumber(g), true);
    }
    // Every glyph of the DejaVu font, in order.
    static std::vector<GlyphNumber> AllGlyphs() {
        std::vector<GlyphNumber> all;
        for (GlyphNumber g : GlyphNumbers(kDejaVuGlyphs)) all.push_back(g);
        return all;
    }

    std::unique_ptr<MainWindow> main;
    FontWindow* window = nullptr;
    QString pdf;
};

}  // namespace

// Both the menu Print and the toolbar button depend on an open font. Closing the font window's
// parent, with No queued for any question, disables them once pending events have run.
TEST_F(PrintingTest, PrintFollowsTheOpenFonts) {
    for (MenuCommand name : {MenuCommand::Print, MenuCommand::PrintButton})
        EXPECT_TRUE(main->Action(name)->isEnabled()) << name;
    prompts.answers = {UserPrompts::Answer::No};
    window->parentWidget()->close();
    QApplication::processEvents();
    for (MenuCommand name : {MenuCommand::Print, MenuCommand::PrintButton})
        EXPECT_FALSE(main->Action(name)->isEnabled()) << name;
}

TEST_F(PrintingTest, OptionsDialogStartsFromTheFontAndThePrinter) {
    {
        // Without a selection the dialog covers all 6253 glyphs at the default 24: 17 rows and 16
        // columns, 272 a page, so 22 full pages and 269 on the last. The maximum rows and columns
        // come from size 18: (6300 - 240) / 264 = 22 rows and 4800 / 214 = 22 columns.
        PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer());
        EXPECT_FALSE(d.findChild<QCheckBox*>(QStringLiteral("printSelectionCheck"))->isEnabled());
        EXPECT_FALSE(d.findChild<QCheckBox*>(QStringLiteral("printSelectionCheck"))->isChecked());
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(), QStringLiteral("24"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text(), QStringLiteral("17"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("columnsEdit"))->text(), QStringLiteral("16"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("pagesLabel"))->text(),
                  QStringLiteral("22 pages with each 272 glyphs."));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lastPageLabel"))->text(),
                  QStringLiteral("1 page with 269 glyphs."));
        EXPECT_TRUE(d.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());
        EXPECT_EQ(d.MaxRows(), 22);  // at size 18
        EXPECT_EQ(d.MaxColumns(), 22);
    }
    // With three glyphs selected, the check box starts enabled and checked, and the page lines
    // count only those three. Unchecking it brings back the count of all glyphs.
    Select({5, 6, 7});
    PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer());
    EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("printSelectionCheck"))->isEnabled());
    EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("printSelectionCheck"))->isChecked());
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("pagesLabel"))->text(), QStringLiteral("1 page with 3 glyphs."));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lastPageLabel"))->text(), QString());
    d.findChild<QCheckBox*>(QStringLiteral("printSelectionCheck"))->setChecked(false);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("pagesLabel"))->text(),
              QStringLiteral("22 pages with each 272 glyphs."));
}

TEST_F(PrintingTest, SizeFieldHandsOverOnlyAcceptedSizes) {
    // Enter confirms without leaving the field: a size outside 18..2048, or
    // no number at all, is corrected in place and the dialog stays open.
    const struct {
        const char* typed;
        const char* shown;
        double size;
        bool okEnabled;
    } cases[] = {
        {"3000", "2048.0000", 2048, false},  // "Glyph exceeds page"
        {"0", "18.0000", 18, true},         {"-5", "18.0000", 18, true},  {"nan", "24.0000", 24, true},
        {"1e9", "2048.0000", 2048, false},  {"abc", "24.0000", 24, true},
    };
    // "nan" and "abc" fall back to the 24 the dialog started with. A size of 2048 fits no cell, so
    // OK is disabled and both page lines report that nothing can print. Rejected here is the
    // result of a dialog that has not yet finished.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer(), main.get());
        d.show();
        Type(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), QString::fromLatin1(c.typed));
        QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(d.Size(), c.size);
        EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled(), c.okEnabled);
        if (!c.okEnabled) {
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("pagesLabel"))->text(), QStringLiteral("Glyph exceeds page"));
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lastPageLabel"))->text(), QStringLiteral("Can't print"));
        }
        // A size the dialog accepts goes through.
        Type(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), QStringLiteral("30"));
        QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Size(), 30);
    }
}

TEST_F(PrintingTest, SizeFieldOnLeavingAndItsArrows) {
    // This dialog is never shown: typing and the synthetic focus events drive it directly.
    PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer());
    Type(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), QStringLiteral("3000"));
    EXPECT_EQ(d.Size(), 300);  // "30" and "300" took effect while typing, "3000" did not
    // Leaving clamps 3000 to 2048 and writes it with four decimals. At 2048 no cell fits the page,
    // so OK is disabled.
    Leave(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(), QStringLiteral("2048.0000"));
    EXPECT_EQ(d.Size(), 2048);
    EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());

    Type(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), QStringLiteral("40"));
    Leave(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(), QStringLiteral("40.0000"));
    Type(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), QStringLiteral("abc"));
    Leave(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(),
              QStringLiteral("abc"));  // the text stays, the last size counts
    EXPECT_EQ(d.Size(), 40);

    // The up arrow ignores "abc", steps from the last size 40 to 41 and writes the whole number
    // without decimals.
    d.findChild<QToolButton*>(QStringLiteral("sizeUpButton"))->click();
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(), QStringLiteral("41"));
    EXPECT_EQ(d.Size(), 41);
    // Thirty steps down from 41 would reach 11, but the clamp stops at 18.
    for (int i = 0; i < 30; ++i) d.findChild<QToolButton*>(QStringLiteral("sizeDownButton"))->click();
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(), QStringLiteral("18"));  // never below 18
}

TEST_F(PrintingTest, RowsAndColumnsFindTheSize) {
    PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer());
    // Matches the printer set in SetUp, so the dialog's results can be checked with
    // ComputePrintGeometry.
    const PrintDevice device{600, 4800, 6300};
    // Entering first records the count the field brings back later.
    Enter(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
    Type(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")), QStringLiteral("10"));
    Leave(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
    // The solved size gives at least 10 rows. The rows field then shows the count that size
    // actually gives, and the size field shows the size as SolvedSizeText writes it.
    EXPECT_GE(ComputePrintGeometry(device, d.Size()).down, 10);
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text(),
              QString::number(ComputePrintGeometry(device, d.Size()).down));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(),
              QString::fromStdString(SolvedSizeText(d.Size())));

    // Not a number: the count from when the field was entered comes back.
    Enter(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
    const QString before = d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text();
    Type(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")), QStringLiteral("x"));
    Leave(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text(), before);

    // More columns than fit at size 18 count as the most that fit.
    Enter(d.findChild<QLineEdit*>(QStringLiteral("columnsEdit")));
    Type(d.findChild<QLineEdit*>(QStringLiteral("columnsEdit")), QStringLiteral("500"));
    Leave(d.findChild<QLineEdit*>(QStringLiteral("columnsEdit")));
    EXPECT_EQ(ComputePrintGeometry(device, d.Size()).across, d.MaxColumns());
    d.findChild<QToolButton*>(QStringLiteral("columnsDownButton"))->click();
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("columnsEdit"))->text(), QString::number(d.MaxColumns() - 1));
    EXPECT_EQ(ComputePrintGeometry(device, d.Size()).across, d.MaxColumns() - 1);
}

// Enter in a count field takes the count typed there, as leaving the field
// would, and hands over the size solved from it with all its decimals.
TEST_F(PrintingTest, EnterInACountFieldTakesTheTypedCount) {
    const PrintDevice device{600, 4800, 6300};
    // For rows and for columns, Return in the count field must solve the size from 10 and also
    // accept the dialog. d.Size() must equal the search's exact result, not its shortened text.
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer(), main.get());
        d.show();
        QLineEdit* field = rows ? d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))
                                : d.findChild<QLineEdit*>(QStringLiteral("columnsEdit"));
        Enter(field);
        Type(field, QStringLiteral("10"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Size(), rows ? SolveSizeFromRows(device, 10) : SolveSizeFromColumns(device, 10));
        const PrintGeometry geometry = ComputePrintGeometry(device, d.Size());
        EXPECT_GE(rows ? geometry.down : geometry.across, 10);
    }
    // Not a count: the count from when the field was entered comes back
    // and the dialog stays open to show it.
    PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer(), main.get());
    d.show();
    Enter(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
    const QString before = d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text();
    Type(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")), QStringLiteral("x"));
    QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text(), before);
}

// Passing through a field the user did not type in changes nothing: the
// counts shown for a typed size do not solve a size of their own, and a size
// solved from a count keeps its decimals.
TEST_F(PrintingTest, LeavingAnUnchangedFieldKeepsTheSize) {
    PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer(), main.get());
    // The dialog runs modally through exec, so the typing happens in the OnNextModal callback once
    // the dialog is up.
    OnNextModal([&](QWidget*) {
        // The main window's stay-on-top samples window may take the activation first.
        for (int i = 0; i < 200 && !d.isActiveWindow(); ++i) {
            d.activateWindow();
            QTest::qWait(10);
        }
        // Tab and the OK click go through real focus, so the size field must actually hold it.
        // Otherwise the test fails and rejects the dialog so that exec returns.
        d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->setFocus(Qt::MouseFocusReason);
        if (QApplication::focusWidget() != d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))) {
            ADD_FAILURE() << "the dialog did not become active";
            d.reject();
            return;
        }
        Type(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), QStringLiteral("72"));
        QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit")), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
        // Six rows fit at 72 points. Tabbing out of the rows field without typing must not solve a
        // size from that 6.
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text(), QStringLiteral("6"));
        QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit")), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QLineEdit*>(QStringLiteral("columnsEdit")));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        // Rejecting a dialog that is still open lets exec return even if OK did not close it.
        if (d.isVisible()) d.reject();
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.Size(), 72);
    // The size stays 72, and since the size field was left once, it shows 72 with four decimals.
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text(), QStringLiteral("72.0000"));

    // This dialog solves a size from 10 rows whose decimals go beyond the four shown. Entering and
    // leaving the size field without typing must keep that exact size rather than reparse the
    // shortened text.
    PrintOptionsDialog solved(*window->LoadedFont(), window->Selection(), Printer());
    Enter(solved.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
    Type(solved.findChild<QLineEdit*>(QStringLiteral("rowsEdit")), QStringLiteral("10"));
    Leave(solved.findChild<QLineEdit*>(QStringLiteral("rowsEdit")));
    const double size = solved.Size();
    ASSERT_NE(solved.findChild<QLineEdit*>(QStringLiteral("sizeEdit"))->text().toDouble(),
              size);  // shown with four decimals
    Enter(solved.findChild<QLineEdit*>(QStringLiteral("sizeEdit")));
    Leave(solved.findChild<QLineEdit*>(QStringLiteral("sizeEdit")));
    EXPECT_EQ(solved.Size(), size);
}

// The setup button opens a QPrintDialog. The callback turns the printer to landscape and rejects
// the dialog, yet the options dialog still lays out for the changed printer. Landscape letter
// gives 6300 x 4800 dots: at 18, 6300 / 214 = 29 columns and (4800 - 240) / 264 = 17 rows; at the
// current 24, 22 columns and 13 rows.
TEST_F(PrintingTest, SetupChangesTheLayout) {
    PrintOptionsDialog d(*window->LoadedFont(), window->Selection(), Printer(), main.get());
    bool sawPrintDialog = false;
    OnNextModal([&](QWidget* w) {
        sawPrintDialog = qobject_cast<QPrintDialog*>(w) != nullptr;
        Printer().setPageOrientation(QPageLayout::Landscape);
        static_cast<QDialog*>(w)->reject();
    });
    d.findChild<QPushButton*>(QStringLiteral("setupButton"))->click();
    EXPECT_TRUE(sawPrintDialog);
    EXPECT_EQ(d.MaxColumns(), 29);  // 6300 dots across now
    EXPECT_EQ(d.MaxRows(), 17);
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("columnsEdit"))->text(), QStringLiteral("22"));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("rowsEdit"))->text(), QStringLiteral("13"));
}

// Print opens the options dialog modally. Clicking OK there prints all glyphs at 24 into the PDF
// set in SetUp: 23 pages titled "All Glyphs".
TEST_F(PrintingTest, PrintsEveryGlyphThroughThePrintCommand) {
    OnNextModal([](QWidget* w) {
        auto* d = dynamic_cast<PrintOptionsDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    main->Action(MenuCommand::Print)->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(prompts.errors, QStringList());
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QString::number(kPagesAt24));
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("All Glyphs"));
    const QStringList words = PageWords(pdf, 1);
    // The header splits into the caption with its comma, the glyph count, "glyphs,",
    // "pointsize:24,", "page" and "1/23". The words right after it are the first five glyph names
    // in glyph order.
    const QStringList header = {
        window->FileName() + QLatin1Char(','), QString::number(kDejaVuGlyphs), "glyphs,", "pointsize:24,", "page",
        QStringLiteral("1/%1").arg(kPagesAt24)};
    EXPECT_EQ(words.mid(0, header.size()), header);
    EXPECT_EQ(words.mid(header.size(), 5), (QStringList{"notdef", ".null", "CR", "space", "exclam"}));
}

TEST_F(PrintingTest, PrintsOnlyTheSelectedGlyphs) {
    // PrintGlyphs is called directly with the selection flag and a size, without the dialog.
    // Glyphs 37, 38, 39 and 200 print as A, B, C and aogonek, the words that follow the header's
    // "1/1".
    Select({37, 38, 39, 200});
    EXPECT_TRUE(window->PrintGlyphs(Printer(), true, 24));
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Selected Glyphs"));
    const QStringList words = PageWords(pdf, 1);
    EXPECT_EQ(words.mid(words.indexOf(QStringLiteral("1/1")) + 1), (QStringList{"A", "B", "C", "aogonek"}));
}

TEST_F(PrintingTest, CancelOnTheFirstPageLeavesNoPartialFile) {
    // Runs once with no file and once over an older PDF. Cancelling on the first page must return
    // false and report "Print job aborted." once. It must also leave the out directory as it was,
    // with the older file's bytes unchanged.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older file" : "no file before");
        prompts.informations.clear();
        QFile::remove(pdf);
        if (older) {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("older");
        }
        bool modalToMain = false;
        OnNextModal([&](QWidget* w) {
            auto* progress = dynamic_cast<PrintProgressWindow*>(w);
            ASSERT_NE(progress, nullptr);
            // The progress window must be modal and parented by the main window.
            modalToMain = progress->windowModality() != Qt::NonModal && progress->parentWidget() == main.get();
            EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("pageValueLabel"))->text(),
                      QStringLiteral("1 of %1").arg(kPagesAt24));
            progress->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        EXPECT_FALSE(window->PrintGlyphs(Printer(), false, 24));
        EXPECT_TRUE(modalToMain);
        EXPECT_EQ(prompts.informations, QStringList{QStringLiteral("Print job aborted.")});
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files),
                  older ? QStringList{QStringLiteral("glyphs.pdf")} : QStringList());
        if (older) {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("older"));
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the progress window is gone
    }
}

TEST_F(PrintingTest, ProgressAdvancesPageByPage) {
    // A zero-interval timer samples the progress window's page label on each pass of the event
    // loop while the job runs, keeping only changes. Every page from 1 to 23 must show, in order.
    QStringList pages;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* p = dynamic_cast<PrintProgressWindow*>(QApplication::activeModalWidget()))
            if (pages.isEmpty() || pages.back() != p->findChild<QLabel*>(QStringLiteral("pageValueLabel"))->text())
                pages << p->findChild<QLabel*>(QStringLiteral("pageValueLabel"))->text();
    });
    watch.start(0);
    EXPECT_TRUE(window->PrintGlyphs(Printer(), false, 24));
    watch.stop();
    QStringList expected;
    for (int page = 1; page <= kPagesAt24; ++page) expected << QStringLiteral("%1 of %2").arg(page).arg(kPagesAt24);
    EXPECT_EQ(pages, expected);
}

TEST_F(PrintingTest, NoJobWhenAPageHoldsNoGlyph) {
    // Sizes at which no cell fits a page, and a selection-only job with nothing selected, must end
    // before any progress window, file or message appears. The timer watches for a progress window
    // the whole time.
    bool sawProgress = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        sawProgress = sawProgress || dynamic_cast<PrintProgressWindow*>(QApplication::activeModalWidget());
    });
    watch.start(0);
    for (const double size : {2048.0, 0.0, -5.0, std::nan(""), 1e9, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(window->PrintGlyphs(Printer(), false, size));
        // Gives the timer a pass of the event loop between attempts, so a progress window that
        // briefly appeared would be seen.
        QApplication::processEvents();
    }
    EXPECT_FALSE(window->PrintGlyphs(Printer(), true, 24));  // nothing selected
    watch.stop();
    EXPECT_FALSE(sawProgress);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(prompts.errors, QStringList());
    EXPECT_EQ(prompts.informations, QStringList());
}

TEST_F(PrintingTest, OneJobAtATime) {
    // While the first job's progress window is modal, the timer starts a second job once. That
    // second job must return false at once with "Printer is busy.", and the first still writes all
    // 23 pages.
    bool second = true;
    bool asked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!asked && QApplication::activeModalWidget()) {
            asked = true;
            second = window->PrintGlyphs(Printer(), false, 24);
        }
    });
    watch.start(0);
    EXPECT_TRUE(window->PrintGlyphs(Printer(), false, 24));
    watch.stop();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(second);
    EXPECT_EQ(prompts.informations, QStringList{QStringLiteral("Printer is busy.")});
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QString::number(kPagesAt24));
}

// The print job on its own: what it prints, and how it ends.
TEST_F(PrintingTest, PrintJobOutcomes) {
    // Runs GlyphPrintJob directly with a glyph list, caption and title. It covers two printed
    // outcomes and two NothingToPrint ones, and none of them may raise a prompt.
    const Font& font = *window->LoadedFont();
    struct Row {
        const char* name;
        std::vector<GlyphNumber> glyphs;
        double size;
        GlyphPrintJob::Outcome outcome;
        QString pages;  // of the file written; empty: none written
    };
    // 16 * 17 + 1 = 273 copies of glyph 37 overflow the 272 cells of a page into a second page. An
    // empty list, or size 2048 where no cell fits, writes no file.
    const Row rows[] = {
        {"four glyphs",
         {GlyphNumber(37), GlyphNumber(38), GlyphNumber(39), GlyphNumber(200)},
         24,
         GlyphPrintJob::Outcome::Printed,
         QStringLiteral("1")},
        {"a page and one glyph more", std::vector<GlyphNumber>(16 * 17 + 1, GlyphNumber(37)), 24,
         GlyphPrintJob::Outcome::Printed, QStringLiteral("2")},
        {"no glyph", {}, 24, GlyphPrintJob::Outcome::NothingToPrint, QString()},
        {"no cell fits a page", {GlyphNumber(37)}, 2048, GlyphPrintJob::Outcome::NothingToPrint, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(pdf);
        GlyphPrintJob job(font, QStringLiteral("caption"), row.glyphs, row.size, QStringLiteral("title"), prompts,
                          main.get());
        EXPECT_EQ(job.Run(Printer()), row.outcome);
        // The busy flag must be clear after every outcome, so the next row can run.
        EXPECT_FALSE(GlyphPrintJob::Running());
        EXPECT_EQ(QFile::exists(pdf), !row.pages.isEmpty());
        if (!row.pages.isEmpty()) {
            EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), row.pages);
            EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("title"));
            // The first word on page 1 is the caption followed by the header's comma.
            EXPECT_EQ(PageWords(pdf, 1).value(0), QStringLiteral("caption,"));
        }
    }
    EXPECT_EQ(prompts.errors, QStringList());
    EXPECT_EQ(prompts.informations, QStringList());
}

TEST_F(PrintingTest, PrintJobCancelledOnItsSecondPageWritesNothing) {
    // Cancelling when the label reads "2 of 23" must stop the job after its second page. The label
    // history then holds only pages 1 and 2, no PDF remains and the progress window is gone.
    GlyphPrintJob job(*window->LoadedFont(), QStringLiteral("caption"), AllGlyphs(), 24, QStringLiteral("title"),
                      prompts, main.get());
    QStringList pages;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* p = dynamic_cast<PrintProgressWindow*>(QApplication::activeModalWidget());
        if (!p) return;
        if (pages.isEmpty() || pages.back() != p->findChild<QLabel*>(QStringLiteral("pageValueLabel"))->text())
            pages << p->findChild<QLabel*>(QStringLiteral("pageValueLabel"))->text();
        if (p->findChild<QLabel*>(QStringLiteral("pageValueLabel"))->text() ==
            QStringLiteral("2 of %1").arg(kPagesAt24))
            p->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    watch.start(0);
    EXPECT_EQ(job.Run(Printer()), GlyphPrintJob::Outcome::Cancelled);
    watch.stop();
    EXPECT_EQ(pages,
              (QStringList{QStringLiteral("1 of %1").arg(kPagesAt24), QStringLiteral("2 of %1").arg(kPagesAt24)}));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(prompts.informations, QStringList{QStringLiteral("Print job aborted.")});
    EXPECT_FALSE(GlyphPrintJob::Running());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PrintingTest, PrintJobRefusesASecondJobWhileItRuns) {
    const Font& font = *window->LoadedFont();
    // Both jobs share one printer. The timer runs the second job once, while the first job's modal
    // progress window is up: Running() must be true then, and the second job returns Busy with
    // "Printer is busy.". The file written is the first job's 23 pages.
    GlyphPrintJob first(font, QStringLiteral("first"), AllGlyphs(), 24, QStringLiteral("first"), prompts, main.get());
    GlyphPrintJob second(font, QStringLiteral("second"), {GlyphNumber(37)}, 24, QStringLiteral("second"), prompts,
                         main.get());
    std::optional<GlyphPrintJob::Outcome> secondOutcome;
    bool runningMeanwhile = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (secondOutcome || !QApplication::activeModalWidget()) return;
        runningMeanwhile = GlyphPrintJob::Running();
        secondOutcome = second.Run(Printer());
    });
    watch.start(0);
    EXPECT_FALSE(GlyphPrintJob::Running());
    EXPECT_EQ(first.Run(Printer()), GlyphPrintJob::Outcome::Printed);
    watch.stop();
    EXPECT_TRUE(runningMeanwhile);
    EXPECT_EQ(secondOutcome, GlyphPrintJob::Outcome::Busy);
    EXPECT_FALSE(GlyphPrintJob::Running());
    EXPECT_EQ(prompts.informations, QStringList{QStringLiteral("Printer is busy.")});
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("first"));
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Pages")), QString::number(kPagesAt24));
    // Once it has ended the next job runs.
    EXPECT_EQ(second.Run(Printer()), GlyphPrintJob::Outcome::Printed);
    // The job refused while busy runs normally afterwards, and its file replaces the first one.
    EXPECT_EQ(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("second"));
}

}  // namespace zel
