// One printing of glyphs: the cells of GlyphPagePainter page by page onto
// the printer or, where the printer is set to print into a PDF file, into
// that file, which takes the place of an older one only once it is
// complete. A progress window, modal to the main window, shows the glyph
// and the page the job has reached and can cancel it. One job runs at a
// time in the whole program, whether it prints or writes a file.
#pragma once

#include "zel/model/Font.h"

#include <QString>

#include <cstdint>
#include <vector>

class QPrinter;
class QWidget;

namespace zel {

class UserPrompts;

class GlyphPrintJob {
public:
    enum class Outcome {
        Printed,         // every page went out
        NothingToPrint,  // no glyph, or not one cell fits a page: no job at all
        Busy,            // another job was running
        Cancelled,       // cancelled in the progress window; a file stays as it was
        Failed,          // the job could not start or end
    };

    // glyphs: the glyphs to print, in order; caption
    // heads every page; title names the job (the PDF's title, the printer's
    // document name). The progress window and the messages (told through
    // prompts) show over owner's window. The font must outlive the job.
    GlyphPrintJob(const Font& font, QString caption, std::vector<GlyphNumber> glyphs, double size, QString title,
                  UserPrompts& prompts, QWidget* owner);

    // Prints on printer. Busy, Cancelled and Failed are told to the user
    // ("Printer is busy.", "Print job aborted.", or what failed).
    Outcome Run(QPrinter& printer);
    // Whether every glyph of the job could be drawn.
    bool AllGlyphsDrawn() const { return allDrawn_; }
    // Whether a job is running now.
    static bool Running() { return running_; }

private:
    Outcome Print(QPrinter& printer);

    const Font& font_;
    QString caption_;
    std::vector<GlyphNumber> glyphs_;
    double size_;
    QString title_;
    UserPrompts& prompts_;
    QWidget* owner_;
    bool allDrawn_ = true;
    static inline bool running_ = false;
};

}  // namespace zel
