// The scanline filler against Qt's aliased Qt::WindingFill of the same
// integer polygons: the pixels must be the same, edges on pixel boundaries,
// through pixel centres, horizontal edges and clipped edges included.
#include "zel/app/platform/ScanlineFiller.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <random>
#include <string>
#include <vector>

namespace zel {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Qt's fill of the polygons, each closed, as one path.
QImage QtFill(const std::vector<Point>& points, const std::vector<int32_t>& counts, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    size_t first = 0;
    for (const int32_t count : counts) {
        for (int32_t i = 0; i < count; ++i) {
            const QPointF p(points[first + size_t(i)].x, points[first + size_t(i)].y);
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
        first += size_t(count);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, QColor(kBlack));
    return image;
}

QImage OurFill(const std::vector<Point>& points, const std::vector<int32_t>& counts, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kWhite);
    ScanlineFiller filler;
    EXPECT_TRUE(
        filler.Fill(points, counts, reinterpret_cast<uint32_t*>(image.bits()), w, h, image.bytesPerLine() / 4, kBlack));
    return image;
}

// The same through the span form, which always walks the rows with the
// sorted edge list (the 32-bit form accumulates windings in a grid when the
// area is small).
QImage OurSpanFill(const std::vector<Point>& points, const std::vector<int32_t>& counts, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kWhite);
    ScanlineFiller filler;
    EXPECT_TRUE(filler.Fill(points, counts, w, h, [&](int32_t y, int32_t x, int32_t length) {
        for (int32_t i = 0; i < length; ++i) image.setPixel(x + i, y, kBlack);
    }));
    return image;
}

std::vector<std::string> Rows(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += image.pixel(x, y) == kBlack ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(ScanlineFiller, SmallCasesMatchQt) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::vector<int32_t> counts;
        std::vector<std::string> expected;  // what Qt draws too
    };
    const Case cases[] = {
        {"square on pixel boundaries", {{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {4}, {"......", ".###..", ".###..", "......"}},
        {"the same anticlockwise", {{1, 1}, {1, 3}, {4, 3}, {4, 1}}, {4}, {"......", ".###..", ".###..", "......"}},
        // A centre exactly on an edge is inside when the inside lies to its
        // left, outside when it lies to its right.
        {"centres on a right-hand edge are set",
         {{0, 0}, {4, 4}, {0, 4}},
         {3},
         {"#.....", "##....", "###...", "####..", "......"}},
        {"centres on a left-hand edge are not",
         {{5, 0}, {5, 4}, {1, 4}},
         {3},
         {"......", "....#.", "...##.", "..###.", "......"}},
        {"flat spike (horizontal edges only) sets nothing",
         {{0, 2}, {5, 2}, {2, 2}},
         {3},
         {"......", "......", "......"}},
        {"thin sliver between centres", {{0, 1}, {6, 1}, {6, 2}, {0, 1}}, {4}, {"......", "...###", "......"}},
        {"clipped on every side", {{-3, -2}, {9, -1}, {8, 6}, {-2, 7}}, {4}, {"######", "######", "######"}},
        {"bow tie: windings of both signs",
         {{0, 0}, {6, 4}, {6, 0}, {0, 4}},
         {4},
         {"#....#", "##..##", "##..##", "#....#"}},
        {"hole by opposite direction",
         {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {1, 1}, {1, 4}, {4, 4}, {4, 1}},
         {4, 4},
         {"#####", "#...#", "#...#", "#...#", "#####"}},
    };
    for (const Case& c : cases) {
        const int w = int(c.expected[0].size()), h = int(c.expected.size());
        EXPECT_EQ(Rows(QtFill(c.points, c.counts, w, h)), c.expected) << "Qt, " << c.what;
        EXPECT_EQ(Rows(OurFill(c.points, c.counts, w, h)), c.expected) << c.what;
        EXPECT_EQ(Rows(OurSpanFill(c.points, c.counts, w, h)), c.expected) << "spans, " << c.what;
    }
}

TEST(ScanlineFiller, RandomPolygonsMatchQt) {
    // Random polygons, many of them self-crossing and running out of the
    // image, on small grids where ties at pixel centres are frequent and on a
    // larger one where steep and shallow edges carry rounding over many rows,
    // and on one too large for the winding grid of the 32-bit form.
    struct Grid {
        int w, h, spread, points;
    };
    const Grid grids[] = {{8, 8, 12, 5}, {16, 12, 24, 9}, {200, 150, 260, 14}, {400, 300, 520, 8}};
    std::mt19937 random(12345);
    for (const Grid& g : grids) {
        std::uniform_int_distribution<int> coordinate(-g.spread / 4, g.spread);
        for (int round = 0; round < 400; ++round) {
            std::vector<Point> points;
            std::vector<int32_t> counts;
            const int polygons = 1 + round % 3;
            for (int p = 0; p < polygons; ++p) {
                counts.push_back(3 + int(random() % unsigned(g.points)));
                for (int i = 0; i < counts.back(); ++i) points.push_back(Point{coordinate(random), coordinate(random)});
            }
            const auto theirs = Rows(QtFill(points, counts, g.w, g.h));
            const auto ours = Rows(OurFill(points, counts, g.w, g.h));
            ASSERT_EQ(ours, theirs) << g.w << "x" << g.h << " round " << round;
            ASSERT_EQ(Rows(OurSpanFill(points, counts, g.w, g.h)), theirs)
                << "spans " << g.w << "x" << g.h << " round " << round;
        }
    }
}

TEST(ScanlineFiller, RefusesCountsBeyondThePoints) {
    ScanlineFiller filler;
    uint32_t pixel = 0;
    const std::vector<Point> two = {{0, 0}, {1, 1}};
    EXPECT_FALSE(filler.Fill(two, std::vector<int32_t>{3}, &pixel, 1, 1, 1, 1u));
    EXPECT_FALSE(filler.Fill(two, std::vector<int32_t>{-1}, &pixel, 1, 1, 1, 1u));
    EXPECT_TRUE(filler.Fill(two, std::vector<int32_t>{2}, &pixel, 1, 1, 1, 1u));
    EXPECT_EQ(pixel, 0u);
}

}  // namespace

}  // namespace zel
