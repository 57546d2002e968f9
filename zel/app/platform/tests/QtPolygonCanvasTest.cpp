#include "zel/app/platform/QtPolygonCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zel {

namespace {

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The image as rows of '#' (the brush colour) and '.' (untouched).
std::vector<std::string> Rows(const QImage& image, QRgb brush) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += image.pixel(x, y) == brush ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(QtPolygonCanvas, FillsPixelsWhoseCentresAreInside) {
    QImage image = White(6, 5);
    QtPolygonCanvas canvas(image);
    canvas.SetBrushColor(0x000000);
    const std::vector<Point> square = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    const std::vector<int32_t> counts = {4};
    ASSERT_TRUE(canvas.FillPolygons(square, counts));
    EXPECT_EQ(Rows(image, qRgb(0, 0, 0)), (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
}

TEST(QtPolygonCanvas, AllPolygonsOfOneFillShareTheNonZeroRule) {
    // Outer square clockwise; an inner square the other way round is a hole,
    // the same way round it is covered twice and stays filled.
    const std::vector<Point> outer = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
    struct Case {
        const char* what;
        std::vector<Point> inner;
        char centre;
    };
    const Case cases[] = {
        {"opposite direction makes a hole", {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, '.'},
        {"same direction stays filled", {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, '#'},
    };
    for (const Case& c : cases) {
        QImage image = White(6, 6);
        QtPolygonCanvas canvas(image);
        canvas.SetBrushColor(0x000000);
        std::vector<Point> points = outer;
        points.insert(points.end(), c.inner.begin(), c.inner.end());
        ASSERT_TRUE(canvas.FillPolygons(points, std::vector<int32_t>{4, 4})) << c.what;
        const auto rows = Rows(image, qRgb(0, 0, 0));
        EXPECT_EQ(rows[2][2], c.centre) << c.what;
        EXPECT_EQ(rows[3][3], c.centre) << c.what;
        EXPECT_EQ(rows[0][0], '#') << c.what;
    }
}

TEST(QtPolygonCanvas, PointsAlongAnEdgeChangeNothing) {
    // The same slanted quadrilateral, once plain and once with repeated
    // points, points in the middle of its edges and a spike that runs out
    // along an edge and back.
    const std::vector<Point> plain = {{2, 1}, {30, 5}, {26, 27}, {4, 23}};
    const std::vector<Point> busy = {{2, 1},   {2, 1},   {16, 3},  {30, 5}, {28, 16}, {26, 27},
                                     {24, 38}, {26, 27}, {15, 25}, {4, 23}, {4, 23},  {3, 12}};
    QImage a = White(32, 32), b = White(32, 32);
    QtPolygonCanvas ca(a), cb(b);
    ca.SetBrushColor(0x000000);
    cb.SetBrushColor(0x000000);
    ASSERT_TRUE(ca.FillPolygons(plain, std::vector<int32_t>{4}));
    ASSERT_TRUE(cb.FillPolygons(busy, std::vector<int32_t>{12}));
    EXPECT_EQ(Rows(a, qRgb(0, 0, 0)), Rows(b, qRgb(0, 0, 0)));
}

TEST(QtPolygonCanvas, DrawsWithoutAntialiasingInTheBrushColour) {
    QImage image = White(40, 40);
    QtPolygonCanvas canvas(image);
    canvas.SetBrushColor(0x0000FF);  // red in 0x00BBGGRR
    const std::vector<Point> slanted = {{3, 1}, {37, 9}, {20, 38}};
    ASSERT_TRUE(canvas.FillPolygons(slanted, std::vector<int32_t>{3}));
    std::set<QRgb> colours;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) colours.insert(image.pixel(x, y));
    EXPECT_EQ(colours, (std::set<QRgb>{qRgb(255, 255, 255), qRgb(255, 0, 0)}));
}

TEST(QtPolygonCanvas, FillsWithTheCallersPainterAndLeavesItsSettings) {
    QImage image = White(6, 5);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QtPolygonCanvas canvas(painter, image);
    canvas.SetBrushColor(0x000000);
    const std::vector<Point> square = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    ASSERT_TRUE(canvas.FillPolygons(square, std::vector<int32_t>{4}));
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    EXPECT_EQ(Rows(image, qRgb(0, 0, 0)), (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
    // A painter that is no longer active cannot fill.
    EXPECT_FALSE(canvas.FillPolygons(square, std::vector<int32_t>{4}));
}

TEST(QtPolygonCanvas, FillsOnWhateverDeviceThePainterIsOn) {
    // No image of the canvas's own: the fill goes through the painter to its
    // device, the size is the device's and the resolution the one given.
    QImage device(6, 5, QImage::Format_Grayscale8);
    device.fill(255);
    QPainter painter(&device);
    QtPolygonCanvas canvas(painter, 96, 96);
    EXPECT_EQ(canvas.Width(), 6);
    EXPECT_EQ(canvas.Height(), 5);
    EXPECT_EQ(canvas.DpiX(), 96);
    canvas.SetBrushColor(0x000000);
    const std::vector<Point> square = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    ASSERT_TRUE(canvas.FillPolygons(square, std::vector<int32_t>{4}));
    painter.end();
    EXPECT_EQ(Rows(device.convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 0)),
              (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
    EXPECT_FALSE(canvas.FillPolygons(square, std::vector<int32_t>{4}));  // the painter has ended
}

TEST(QtPolygonCanvas, AGlyphWithAHoleIsPrintedWithoutASeam) {
    // A ring whose hole, a second contour, starts at its far corner (as the
    // counter of a Q does), printed into a PDF and drawn by poppler as a
    // viewer draws it, smoothed. The hole must stay white: nothing may run
    // across it from the hole's first point to the outer contour's.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("ring.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(2, 2), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QtPolygonCanvas canvas(painter, 600, 600);
        canvas.SetBrushColor(0x000000);
        const std::vector<Point> ring = {{100, 100}, {1100, 100}, {1100, 1100}, {100, 1100},
                                         {800, 800}, {800, 400},  {400, 400},   {400, 800}};
        ASSERT_TRUE(canvas.FillPolygons(ring, std::vector<int32_t>{4, 4}));
    }
    // 300 dpi: half the writer's dots.
    QProcess poppler;
    poppler.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                   pdf, dir.filePath(QStringLiteral("ring"))});
    ASSERT_TRUE(poppler.waitForFinished(-1));
    ASSERT_EQ(poppler.exitCode(), 0) << poppler.readAllStandardError().toStdString();
    const QImage page(dir.filePath(QStringLiteral("ring.pgm")));
    ASSERT_EQ(page.size(), QSize(600, 600));
    EXPECT_LT(qGray(page.pixel(100, 300)), 16);  // the ink
    EXPECT_GT(qGray(page.pixel(20, 20)), 250);   // outside
    int darkest = 255;
    for (int y = 205; y < 395; ++y)
        for (int x = 205; x < 395; ++x) darkest = std::min(darkest, qGray(page.pixel(x, y)));
    EXPECT_GT(darkest, 250) << "a line runs across the hole";
}

TEST(QtPolygonCanvas, TheCallersPainterKeepsItsTransformClipAndComposition) {
    // A painter that is not plain fills through Qt, with all its settings.
    struct Case {
        const char* what;
        void (*set)(QPainter&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"moved one pixel right",
         [](QPainter& p) { p.translate(1, 0); },
         {"......", "..###.", "..###.", "......", "......"}},
        {"clipped to the first three columns",
         [](QPainter& p) { p.setClipRect(0, 0, 3, 5); },
         {"......", ".##...", ".##...", "......", "......"}},
        {"drawing nothing where the image is",
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Destination); },
         {"......", "......", "......", "......", "......"}},
        {"plain", [](QPainter&) {}, {"......", ".###..", ".###..", "......", "......"}},
    };
    const std::vector<Point> square = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    for (const Case& c : cases) {
        QImage image = White(6, 5);
        QPainter painter(&image);
        c.set(painter);
        QtPolygonCanvas canvas(painter, image);
        canvas.SetBrushColor(0x000000);
        ASSERT_TRUE(canvas.FillPolygons(square, std::vector<int32_t>{4})) << c.what;
        painter.end();
        EXPECT_EQ(Rows(image, qRgb(0, 0, 0)), c.expected) << c.what;
    }
}

TEST(QtPolygonCanvas, ColourConversion) {
    EXPECT_EQ(QtPolygonCanvas::ToQColor(0x336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(QtPolygonCanvas::FromQColor(QColor(0x99, 0x66, 0x33)), 0x336699u);
}

TEST(QtPolygonCanvas, RefusesWhatItCannotFill) {
    QImage image = White(4, 4);
    QtPolygonCanvas canvas(image, 120, 72);
    EXPECT_EQ(canvas.DpiX(), 120);
    EXPECT_EQ(canvas.DpiY(), 72);
    EXPECT_EQ(canvas.Width(), 4);
    const std::vector<Point> two = {{0, 0}, {3, 3}};
    EXPECT_FALSE(canvas.FillPolygons(two, std::vector<int32_t>{}));
    EXPECT_FALSE(canvas.FillPolygons(two, std::vector<int32_t>{3}));  // more than given
    EXPECT_FALSE(canvas.FillPolygons(two, std::vector<int32_t>{-1}));
    QImage none;
    QtPolygonCanvas nothing(none);
    EXPECT_FALSE(nothing.FillPolygons(two, std::vector<int32_t>{2}));
}

}  // namespace

}  // namespace zel
