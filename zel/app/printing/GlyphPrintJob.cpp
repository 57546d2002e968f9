/*
 * Runs one printing of a glyph list. Run turns a second job away while the static running_ flag or
 * the printer's own state shows one active. Print then builds a GlyphPagePainter, checks that at
 * least one page results, and sends the pages either to the QPrinter or, for PDF output, to a
 * QPdfWriter over a QSaveFile. A progress window is fed through the painter's progress callback,
 * which also handles pending events and reports Cancel back so painting stops. Every outcome other
 * than Printed and NothingToPrint is told to the user through prompts_ before it is returned.
 */
#include "GlyphPrintJob.h"

#include "GlyphPagePainter.h"
#include "PrintProgressWindow.h"
#include "zel/app/program/UserPrompts.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <memory>
#include <utility>

namespace zel {

GlyphPrintJob::GlyphPrintJob(const Font& font, QString caption, std::vector<GlyphNumber> glyphs, double size,
                             QString title, UserPrompts& prompts, QWidget* owner)
    : font_(font),
      caption_(std::move(caption)),
      glyphs_(std::move(glyphs)),
      size_(size),
      title_(std::move(title)),
      prompts_(prompts),
      owner_(owner) {}

GlyphPrintJob::Outcome GlyphPrintJob::Run(QPrinter& printer) {
    // The job handles events while it prints, so Run can be reached again from an event during a
    // job. Because running_ is static, this check holds across all GlyphPrintJob objects.
    if (running_ || printer.printerState() == QPrinter::Active) {
        prompts_.Information(owner_, QStringLiteral("Printer is busy."));
        return Outcome::Busy;
    }
    running_ = true;
    const Outcome outcome = Print(printer);
    running_ = false;
    return outcome;
}

GlyphPrintJob::Outcome GlyphPrintJob::Print(QPrinter& printer) {
    GlyphPagePainter pages(font_, caption_, glyphs_, size_);
    // No job at all when there is nothing to print or not one cell fits a page.
    if (pages.Geometry(printer).PageCount(pages.GlyphCount()) == 0) return Outcome::NothingToPrint;

    // A PDF is written beside its file and takes the file's place only when
    // it is complete: a cancelled or failed job leaves no partial file and
    // an older file as it was.
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    QPagedPaintDevice* device = &printer;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty()) {
            prompts_.Error(owner_, QStringLiteral("There is no printer to print on: choose one, or a file to "
                                                  "print into, with Setup in the print options."));
            return Outcome::Failed;
        }
        file = std::make_unique<QSaveFile>(printer.outputFileName());
        if (!file->open(QIODevice::WriteOnly)) {
            prompts_.Error(owner_, QStringLiteral("Cannot write %1: %2").arg(file->fileName(), file->errorString()));
            return Outcome::Failed;
        }
        // The writer takes over the printer's page layout and resolution, so the pages laid out on
        // it match the printer's settings.
        pdf = std::make_unique<QPdfWriter>(file.get());
        pdf->setPageLayout(printer.pageLayout());
        pdf->setResolution(printer.resolution());
        pdf->setTitle(title_);
        pdf->setCreator(QStringLiteral("Glyphora"));
        device = pdf.get();
    } else {
        // Only a real printer gets the title as its document name; for a PDF it goes into the
        // writer's title instead.
        printer.setDocName(title_);
    }

    auto progress = std::make_unique<PrintProgressWindow>(owner_);
    progress->show();
    const int64_t count = pages.GlyphCount();
    // Counted on the device actually painted, which for a PDF is the writer rather than the
    // printer.
    const int64_t pageCount = pages.Geometry(*device).PageCount(count);
    // The job runs on this thread: the progress window is kept drawn and
    // its Cancel heard between the glyphs.
    pages.progress = [&](int64_t glyph, int64_t page) {
        progress->ShowProgress(QString::fromStdString(ProgressText(glyph, count)),
                               QString::fromStdString(ProgressText(page, pageCount)));
        QApplication::processEvents();
        // Returning false asks the painter to stop; Aborted turns true once Cancel, Escape or
        // closing the window was used.
        return !progress->Aborted();
    };
    QPainter painter;
    // If the device cannot start, the window goes before the message, and the QSaveFile is
    // destroyed without commit, so nothing replaces the target file.
    if (!painter.begin(device)) {
        progress.reset();
        prompts_.Error(owner_, QStringLiteral("The print job could not be started."));
        return Outcome::Failed;
    }
    const GlyphPagePainter::Outcome painted = pages.Paint(painter, *device);
    // Recorded whatever the outcome, so AllGlyphsDrawn also answers after a cancelled or failed
    // job.
    allDrawn_ = pages.AllGlyphsDrawn();
    // The window is removed before any message is shown, and handling the pending events lets it
    // vanish from the screen.
    progress.reset();
    QApplication::processEvents();

    if (painted == GlyphPagePainter::Outcome::Stopped) {
        // Only the printer is aborted; for a PDF the painter is ended and the half-written file is
        // dropped with cancelWriting.
        if (!pdf) printer.abort();
        painter.end();
        if (file) file->cancelWriting();
        prompts_.Information(owner_, QStringLiteral("Print job aborted."));
        return Outcome::Cancelled;
    }
    // painter.end stands first in the condition, so it is called even when painting already
    // failed.
    const bool ended = painter.end() && painted == GlyphPagePainter::Outcome::Printed;
    if (file) {
        // After cancelWriting, commit returns false, so a failed PDF is reported with the file's
        // name and its error text.
        if (!ended) file->cancelWriting();
        if (!file->commit()) {
            prompts_.Error(owner_, QStringLiteral("Cannot write %1: %2").arg(file->fileName(), file->errorString()));
            return Outcome::Failed;
        }
    } else if (!ended) {
        prompts_.Error(owner_, QStringLiteral("The print job failed."));
        return Outcome::Failed;
    }
    QApplication::processEvents();
    return Outcome::Printed;
}

}  // namespace zel
