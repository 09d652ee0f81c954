/*
 * Draws the application's pictures with QPainter instead of loading image files. A request for a
 * toolbar or tree icon goes through lookUp, which finds the drawing function by its key and has
 * iconOf render it at 16 and 32 px unless the cache already holds it. Those functions share the
 * small helpers at the top and work in grid units, which renderIcon maps to pixels. The emblem and
 * the splash background work in pixels directly, with a repeatable noise function to vary their
 * tiles. Pixmaps are involved throughout, so a QGuiApplication must exist before any icon or
 * picture is requested.
 */
#include "support/artwork.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

namespace tsn::artwork {
namespace {

// One small palette for every icon, so the toolbar and the trees look like one family.
const QColor kInk(0x26, 0x2f, 0x3b);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kPaperShade(0xdc, 0xe3, 0xeb);
const QColor kLine(0x8a, 0x96, 0xa4);
const QColor kGridLine(0x9c, 0xac, 0xbe);
const QColor kBlue(0x2f, 0x6f, 0xbf);
const QColor kBlueLight(0x8c, 0xb8, 0xec);
const QColor kBluePale(0xe3, 0xee, 0xfa);
const QColor kYellow(0xf4, 0xc2, 0x4a);
const QColor kYellowLight(0xfc, 0xe4, 0x95);
const QColor kYellowDark(0xd4, 0x97, 0x1e);
const QColor kGreen(0x2f, 0x9e, 0x46);
const QColor kGreenLight(0x86, 0xd8, 0x8e);
const QColor kRed(0xd0, 0x3b, 0x32);
const QColor kRedLight(0xf2, 0x8d, 0x84);
const QColor kMetal(0xa9, 0xb3, 0xbe);
const QColor kMetalLight(0xe8, 0xec, 0xf0);
const QColor kBrown(0xa8, 0x72, 0x38);
const QColor kBrownLight(0xd8, 0xa6, 0x68);
const QColor kOrange(0xe8, 0x74, 0x1c);
const QColor kOrangeLight(0xfb, 0xc0, 0x7a);

// The icons are designed on a 16 x 16 grid whose whole numbers are pixel centres at 16 px and at
// 32 px alike, so a one-pixel outline on a whole coordinate stays sharp at both sizes.
constexpr double kGrid = 16.0;

QPen outline(const QColor& colour = kInk)
{
    QPen pen(colour, 1.0);
    // A cosmetic pen ignores the painter's scale, so the line is one pixel wide at 32 px too,
    // where a grid unit is two pixels.
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Beyond the two points the gradient continues with its end colours, so they may lie inside the
// shape being filled.
QBrush shade(QPointF from, QPointF to, const QColor& light, const QColor& dark)
{
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    return gradient;
}

// Light from the top left, as on every icon of the set.
QBrush shadeIn(const QRectF& box, const QColor& light, const QColor& dark)
{
    return shade(box.topLeft(), box.bottomRight(), light, dark);
}

// The points are listed without repeating the first; closing the path adds the last edge and gives
// that corner a proper join.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Leaves its pen and brush set on the painter. Code that draws directly afterwards has to choose
// its own, as the callers do with Qt::NoPen.
void fillAndOutline(QPainter& p, const QPainterPath& path, const QBrush& fill,
                    const QColor& line = kInk)
{
    p.setPen(outline(line));
    p.setBrush(fill);
    p.drawPath(path);
}

void hairline(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(outline(colour));
    p.drawLine(from, to);
}

// Borrows the painter, so a canvas is good only while the painter in renderIcon exists.
struct Canvas {
    QPainter& p;
    bool large; // 32 px: room for half-grid detail
};

// A sheet of paper with its top right corner folded over.
void page(QPainter& p, QRectF box, double fold)
{
    // The sheet leaves out the corner triangle, and the flap is then drawn over the slanted edge.
    // Both legs of the flap are as long as the fold.
    const double l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    fillAndOutline(p, polygon({{l, t}, {r - fold, t}, {r, t + fold}, {r, b}, {l, b}}),
                   shadeIn(box, kPaper, kPaperShade));
    fillAndOutline(p, polygon({{r - fold, t}, {r - fold, t + fold}, {r, t + fold}}),
                   shade({r - fold, t}, {r, t + fold}, kPaper, kMetal));
}

void textLines(Canvas& c, double left, double right, double top, double bottom,
               const QColor& colour = kLine)
{
    // Both steps come to whole pixels, 1.5 units being 3 px in the large icon and 2 units being 2
    // px in the small one, so each line stays as sharp as the first.
    const double step = c.large ? 1.5 : 2.0;
    int n = 0;
    for (double y = top; y <= bottom; y += step, ++n) {
        // Ragged right ends read as text rather than as a ruled sheet.
        const double end = (n % 3 == 2) ? left + (right - left) * 0.6 : right;
        hairline(c.p, {left, y}, {end, y}, colour);
    }
}

// A grid of cells with a header row; one column may stand out.
void grid(QPainter& p, QRectF box, int columns, int rows, int highlight = -1)
{
    const double l = box.left(), t = box.top(), w = box.width(), h = box.height();
    // Cell borders are rounded to whole units to stay sharp, so cells may differ by one. Three
    // rows in a height of 10 have their borders at 3 and 7, giving heights of 3, 4 and 3.
    auto xAt = [&](int i) { return l + std::round(i * w / columns); };
    auto yAt = [&](int j) { return t + std::round(j * h / rows); };

    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(box);
    p.setBrush(shade(box.topLeft(), box.topRight(), kBlueLight, kBlue));
    p.drawRect(QRectF(l, t, w, yAt(1) - t));
    // The column index counts from 0, and -1 means none. This fill comes after the header's, so
    // the column stands out over its full height, and before the lines, which would otherwise be
    // covered.
    if (highlight >= 0) {
        const QRectF column(xAt(highlight), t, xAt(highlight + 1) - xAt(highlight), h);
        p.setBrush(shade(column.topLeft(), column.bottomLeft(), kOrangeLight, kOrange));
        p.drawRect(column);
    }
    // Starts at 2 because the border under the header, row 1, is drawn below in ink.
    for (int j = 2; j < rows; ++j)
        hairline(p, {l, yAt(j)}, {l + w, yAt(j)}, kGridLine);
    for (int i = 1; i < columns; ++i)
        hairline(p, {xAt(i), t}, {xAt(i), t + h}, kGridLine);
    hairline(p, {l, yAt(1)}, {l + w, yAt(1)}, kInk);
    p.setPen(outline());
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
}

QPainterPath star(QPointF centre, double outer, double inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -90 degrees, which is straight up as y grows downwards. Outer and inner
        // corners alternate: five points make ten corners, 36 degrees apart.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double radius = (i % 2 == 0) ? outer : inner;
        const QPointF at(centre.x() + radius * std::cos(angle),
                         centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

// ---- toolbar ----------------------------------------------------------------------------------

void drawNewQuery(Canvas& c)
{
    page(c.p, {3, 1, 10, 14}, 4);
    textLines(c, 6, 11, 8, 13, kBlueLight);
    fillAndOutline(c.p, star({4.5, 4.5}, 4.3, 1.9, 5),
                   shade({1, 1}, {8, 8}, kYellowLight, kYellowDark));
}

void drawOpen(Canvas& c)
{
    fillAndOutline(c.p, polygon({{0, 14}, {0, 3}, {1, 2}, {5, 2}, {6, 3}, {12, 3}, {12, 14}}),
                   shadeIn({0, 2, 12, 12}, kYellow, kYellowDark));
    fillAndOutline(c.p, polygon({{2, 5}, {10, 5}, {10, 9}, {2, 9}}), kPaper);
    // The front of the folder is painted last and covers the sheet from y 7 down, so only its
    // upper part looks out.
    fillAndOutline(c.p, polygon({{3, 7}, {15, 7}, {12, 14}, {0, 14}}),
                   shade({3, 7}, {12, 14}, kYellowLight, kYellow));
}

void drawSave(Canvas& c)
{
    fillAndOutline(c.p, polygon({{1, 1}, {12, 1}, {14, 3}, {14, 14}, {1, 14}}),
                   shadeIn({1, 1, 13, 13}, kBlueLight, kBlue));
    fillAndOutline(c.p, polygon({{4, 1}, {11, 1}, {11, 5}, {4, 5}}),
                   shade({4, 1}, {11, 5}, kMetalLight, kMetal));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kInk);
    c.p.drawRect(QRectF(8, 2, 1, 2));
    fillAndOutline(c.p, polygon({{3, 8}, {12, 8}, {12, 14}, {3, 14}}), kPaper);
    hairline(c.p, {5, 10}, {10, 10}, kBlueLight);
    hairline(c.p, {5, 12}, {10, 12}, kBlueLight);
}

void drawRun(Canvas& c)
{
    fillAndOutline(c.p, polygon({{3, 1}, {14, 8}, {3, 15}}),
                   shade({3, 1}, {10, 15}, kGreenLight, kGreen));
}

// Stop: the red octagon of a stop sign with a white bar, beside the run triangle.
void drawStop(Canvas& c)
{
    fillAndOutline(
        c.p, polygon({{5, 1}, {11, 1}, {15, 5}, {15, 11}, {11, 15}, {5, 15}, {1, 11}, {1, 5}}),
        shade({1, 1}, {12, 15}, kRedLight, kRed));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kPaper);
    c.p.drawRect(QRectF(4, 7, 8, 2));
}

// The normal is the direction of the blade turned by 90 degrees and scaled to halfWidth. From
// (5.2, 10) to (11.5, 0) with 1.4 it is about (1.18, 0.75), added to and taken from the base for
// the two rear corners. Base and tip must differ, as their distance is a divisor.
QPainterPath blade(QPointF base, QPointF tip, double halfWidth)
{
    const QPointF along = tip - base;
    const double length = std::hypot(along.x(), along.y());
    const QPointF normal(-along.y() / length * halfWidth, along.x() / length * halfWidth);
    return polygon({base + normal, tip, base - normal});
}

QPainterPath ring(QPointF centre, double outer, double inner)
{
    QPainterPath path;
    path.addEllipse(centre, outer, outer);
    path.addEllipse(centre, inner, inner);
    // Points within the inner circle lie in two ellipses, an even count, so the middle is left
    // unfilled and what is behind it shows through.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void drawCut(Canvas& c)
{
    const QBrush steel = shade({4, 0}, {12, 10}, kMetalLight, kMetal);
    fillAndOutline(c.p, blade({5.2, 10}, {11.5, 0}, 1.4), steel);
    fillAndOutline(c.p, blade({10.8, 10}, {4.5, 0}, 1.4), steel);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kInk);
    c.p.drawEllipse(QPointF(8, 5.7), 0.9, 0.9);
    const QBrush handle = shade({1, 9}, {15, 15}, kRedLight, kRed);
    // The rings come last to hide the blunt ends of the blades: each base is about 2.3 from its
    // ring's centre, between the radii 1.4 and 3.
    fillAndOutline(c.p, ring({4, 12}, 3, 1.4), handle);
    fillAndOutline(c.p, ring({12, 12}, 3, 1.4), handle);
}

void drawCopy(Canvas& c)
{
    page(c.p, {1, 0, 8, 10}, 3);
    textLines(c, 3, 6, 4, 8);
    page(c.p, {6, 5, 8, 10}, 3);
    textLines(c, 8, 12, 9, 13);
}

void drawPaste(Canvas& c)
{
    QPainterPath board;
    board.addRoundedRect(QRectF(1, 2, 11, 13), 1.2, 1.2);
    fillAndOutline(c.p, board, shadeIn({1, 2, 11, 13}, kBrownLight, kBrown));
    QPainterPath clip;
    clip.addRoundedRect(QRectF(4, 0, 5, 3), 0.8, 0.8);
    fillAndOutline(c.p, clip, shade({4, 0}, {9, 3}, kMetalLight, kMetal));
    page(c.p, {7, 6, 8, 9}, 3);
    textLines(c, 9, 13, 10, 13);
}

void drawClear(Canvas& c)
{
    hairline(c.p, {1, 15}, {14, 15}, kLine);
    // The shapes below are laid out flat around the origin, then moved to (8, 7.5) and turned
    // anticlockwise, which brings the red end to the lower left. The restore puts back the grid's
    // own transform.
    c.p.save();
    c.p.translate(8, 7.5);
    c.p.rotate(-40);
    const QRectF tip(-6.5, -3, 5, 6), sleeve(-1.5, -3, 8, 6);
    fillAndOutline(c.p,
                   polygon({tip.topLeft(), tip.topRight(), tip.bottomRight(), tip.bottomLeft()}),
                   shade(tip.topLeft(), tip.bottomLeft(), kRedLight, kRed));
    fillAndOutline(
        c.p,
        polygon({sleeve.topLeft(), sleeve.topRight(), sleeve.bottomRight(), sleeve.bottomLeft()}),
        shade(sleeve.topLeft(), sleeve.bottomLeft(), kBlueLight, kBlue));
    c.p.restore();
}

void drawUndo(Canvas& c)
{
    QPainterPath spine;
    spine.moveTo(12.5, 14.5);
    spine.cubicTo(15.5, 8.5, 11.5, 5, 6, 5);
    QPainterPathStroker stroker;
    stroker.setWidth(3.2);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath arrow = stroker.createStroke(spine);
    // The shaft reaches half a unit into the head, so the two merge into one shape, and the
    // outline runs round the whole arrow with no line across the joint.
    arrow = arrow.united(polygon({{6.5, 0}, {0.5, 5}, {6.5, 10}})).simplified();
    fillAndOutline(c.p, arrow, shade({1, 0}, {14, 15}, kBlueLight, kBlue));
}

void drawBrowser(Canvas& c)
{
    const QRectF frame(0, 1, 15, 13);
    // All the fills of the window come first and its frame last, because a fill painted later
    // would cover the inner half of the outline.
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kBluePale);
    c.p.drawRect(frame);
    c.p.setBrush(kPaper);
    c.p.drawRect(QRectF(0, 4, 7, 10));
    c.p.setBrush(shade({0, 1}, {15, 1}, kBlue, kBlueLight));
    c.p.drawRect(QRectF(0, 1, 15, 3));
    hairline(c.p, {0, 4}, {15, 4}, kInk);
    hairline(c.p, {7, 4}, {7, 14}, kInk);
    // The pane's tree: a root and two children on dotted branches.
    QPen branch = outline(kLine);
    branch.setStyle(Qt::DotLine);
    c.p.setPen(branch);
    c.p.drawLine(QPointF(2, 7), QPointF(2, 12));
    c.p.drawLine(QPointF(2, 9), QPointF(4, 9));
    c.p.drawLine(QPointF(2, 12), QPointF(4, 12));
    c.p.setPen(outline());
    c.p.setBrush(kYellow);
    c.p.drawRect(QRectF(1, 5, 2, 2));
    c.p.setBrush(kBlueLight);
    c.p.drawRect(QRectF(4, 8, 2, 2));
    c.p.drawRect(QRectF(4, 11, 2, 2));
    hairline(c.p, {9, 7}, {13, 7}, kLine);
    hairline(c.p, {9, 9}, {12, 9}, kLine);
    hairline(c.p, {9, 11}, {13, 11}, kLine);
    c.p.setPen(outline());
    c.p.setBrush(Qt::NoBrush);
    c.p.drawRect(frame);
}

// ---- trees ------------------------------------------------------------------------------------

void drawTable(Canvas& c)
{
    grid(c.p, {0, 2, 15, 12}, 3, 4);
}

void drawFolderClosed(Canvas& c)
{
    fillAndOutline(c.p, polygon({{0, 14}, {0, 3}, {1, 2}, {5, 2}, {7, 4}, {15, 4}, {15, 14}}),
                   shadeIn({0, 2, 15, 12}, kYellow, kYellowDark));
    fillAndOutline(c.p, polygon({{0, 5}, {15, 5}, {15, 14}, {0, 14}}),
                   shade({0, 5}, {15, 14}, kYellowLight, kYellow));
}

void drawView(Canvas& c)
{
    grid(c.p, {0, 0, 12, 10}, 2, 3);
    // An eye over the grid: a view is a way of looking at tables.
    QPainterPath eye;
    // A quadratic curve goes only half way towards its control point: with 5.5 and 18.5 the lids
    // reach y 8.75 and 15.25, which leaves room for the iris of radius 2.4.
    eye.moveTo(3.5, 12);
    eye.quadTo(9.5, 5.5, 15.5, 12);
    eye.quadTo(9.5, 18.5, 3.5, 12);
    eye.closeSubpath();
    fillAndOutline(c.p, eye, kPaper);
    QPainterPath iris;
    iris.addEllipse(QPointF(9.5, 12), 2.4, 2.4);
    fillAndOutline(c.p, iris, shade({7, 9.5}, {12, 14.5}, kGreenLight, kGreen));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(kInk);
    c.p.drawEllipse(QPointF(9.5, 12), 1.0, 1.0);
}

void drawQuery(Canvas& c)
{
    page(c.p, {2, 0, 11, 15}, 4);
    // Keywords in blue at the start of the lines, the rest in grey: a script at a glance.
    const double step = c.large ? 1.5 : 2.0;
    int n = 0;
    for (double y = 5; y <= 13; y += step, ++n) {
        // The two patterns repeat every two and every three lines, so the combination repeats only
        // after six. The small icon has five lines, at y 5 to 13, and the large one six, at 5 to
        // 12.5.
        const double split = (n % 2 == 0) ? 7 : 6;
        const double end = (n % 3 == 1) ? 9.5 : 11;
        hairline(c.p, {4, y}, {split, y}, kBlue);
        hairline(c.p, {split + 1, y}, {end, y}, kLine);
    }
}

void person(Canvas& c, double centreX, double top, const QColor& light, const QColor& dark)
{
    QPainterPath body;
    body.moveTo(centreX - 4.5, top + 12);
    body.lineTo(centreX - 4.5, top + 9.5);
    // Starts at the left shoulder and sweeps clockwise over the top to the right one; a positive
    // sweep would go round below. The preceding point is the start of the arc, so no extra edge
    // appears.
    body.arcTo(QRectF(centreX - 4.5, top + 6, 9, 7), 180, -180);
    body.lineTo(centreX + 4.5, top + 12);
    body.closeSubpath();
    fillAndOutline(c.p, body,
                   shade({centreX - 4.5, top + 6}, {centreX + 4.5, top + 12}, light, dark));
    QPainterPath head;
    head.addEllipse(QPointF(centreX, top + 3), 2.6, 2.6);
    fillAndOutline(c.p, head, shade({centreX - 2, top}, {centreX + 2, top + 5}, light, dark));
}

void drawSessions(Canvas& c)
{
    person(c, 10.5, 0, kMetalLight, kMetal);
    // Drawn second, so the nearer figure overlaps the grey one.
    person(c, 5.5, 3, kBlueLight, kBlue);
}

void drawConstraint(Canvas& c)
{
    QPainterPath key;
    key.addEllipse(QPointF(4.5, 8), 4, 4);
    key.addRect(QRectF(7.5, 7, 7.5, 3));
    key.addRect(QRectF(11, 9, 1.5, 3));
    key.addRect(QRectF(13.5, 9, 1.5, 2.5));
    // Merges the overlapping parts first. Left as they are, their outlines would cross inside the
    // key, and the default odd-even rule would leave the overlaps unfilled. The hole is cut
    // afterwards, from the merged shape.
    key = key.simplified();
    QPainterPath hole;
    hole.addEllipse(QPointF(3.3, 8), 1.4, 1.4);
    key = key.subtracted(hole);
    fillAndOutline(c.p, key, shade({0, 4}, {12, 12}, kYellowLight, kYellowDark));
}

void drawTrigger(Canvas& c)
{
    fillAndOutline(c.p, polygon({{9, 0}, {3, 9}, {7, 9}, {5, 15.5}, {13, 6}, {9, 6}, {12.5, 0}}),
                   shade({5, 0}, {11, 15}, kYellowLight, kOrange));
}

void drawColumn(Canvas& c)
{
    // Highlights column 1, the middle one of three, between x 5 and 10.
    grid(c.p, {0, 2, 15, 12}, 3, 4, 1);
}

void drawIndex(Canvas& c)
{
    grid(c.p, {0, 2, 10, 12}, 2, 4);
    fillAndOutline(
        c.p, polygon({{12, 1}, {14, 1}, {14, 10}, {15.5, 10}, {13, 14.5}, {10.5, 10}, {12, 10}}),
        shade({10, 1}, {15, 14}, kOrangeLight, kOrange));
}

// ---- the emblem: a cube of triangular tiles, the tessellation the product is named after ------

std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Multiplication binds more tightly than ^, so three products are combined. Unsigned
    // arithmetic wraps round by definition, which makes the result the same on every platform.
    // Changing a constant here changes the tones of the emblem and the pattern of the splash.
    std::uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// A fixed pseudo-random number in [0, 1): the artwork must be the same on every run.
double noise(std::uint32_t a, std::uint32_t b, std::uint32_t c = 0)
{
    // The low 16 bits give at most 65535 / 65536, so 1 is not reached.
    return (mix(a, b, c) & 0xFFFF) / 65536.0;
}

// A positive amount moves each channel towards 255 and a negative one towards 0: 100 becomes 178
// at 0.5 and 50 at -0.5. The clamp keeps the result within a valid channel, and the alpha is
// carried over.
QColor lighten(const QColor& colour, double amount)
{
    const double k = std::clamp(amount, -1.0, 1.0);
    auto channel = [k](int v) {
        return static_cast<int>(std::lround(k >= 0 ? v + (255 - v) * k : v * (1 + k)));
    };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()),
                  colour.alpha());
}

const QColor kFaceTop(0xf3, 0xb6, 0x3f);
const QColor kFaceLeft(0x1f, 0x9c, 0x92);
const QColor kFaceRight(0x23, 0x55, 0x9a);

void drawEmblem(QPainter& p, QPointF centre, double radius)
{
    // Corners of a pointed-top hexagon, clockwise from the top.
    std::array<QPointF, 6> corner;
    for (int k = 0; k < 6; ++k) {
        const double angle = (-90.0 + 60.0 * k) * std::numbers::pi / 180.0;
        corner[k] = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    // Larger emblems get more tiles, within limits: a radius of 7.25 (the 16 px icon) gives 2
    // divisions, 22.8 (48 px) gives 3, and 121.6 (256 px) is held at 7.
    const int n = std::clamp(static_cast<int>(radius / 7), 2, 7);
    // Below this radius the tiles are drawn without seams, which would take up too much of such
    // small triangles. It is so for the 16 and 24 px icons.
    const bool smooth = radius >= 12;

    // Each of the six sectors is cut into n*n small triangles. Two sectors make one cube face:
    // 5,0 the top, 1,2 the right, 3,4 the left.
    auto faceOf = [](int sector) { return sector == 5 || sector == 0 ? 0 : (sector <= 2 ? 1 : 2); };
    const std::array<QColor, 3> faceColour{kFaceTop, kFaceRight, kFaceLeft};
    const QPen seam(QColor(255, 255, 255, smooth ? 70 : 40), std::max(0.5, radius / 90));

    for (int s = 0; s < 6; ++s) {
        // One tile's step along each edge of the sector. Thus at(a, b) is a corner of the tile
        // grid, at(n, 0) is the hexagon's corner, and points with a + b up to n lie within the
        // sector.
        const QPointF u = (corner[s] - centre) / n;
        const QPointF v = (corner[(s + 1) % 6] - centre) / n;
        auto at = [&](int a, int b) { return centre + a * u + b * v; };
        const QColor base = faceColour[faceOf(s)];
        for (int a = 0; a < n; ++a) {
            for (int b = 0; a + b < n; ++b) {
                for (int down = 0; down < 2; ++down) {
                    // An inverted tile reaches at(a + 1, b + 1), which lies outside the sector
                    // once a + b exceeds n - 2. For n = 2 this leaves three upright tiles and one
                    // inverted, the n*n of the sector.
                    if (down && a + b > n - 2)
                        continue;
                    const QPolygonF tile =
                        down ? QPolygonF({at(a + 1, b), at(a, b + 1), at(a + 1, b + 1)})
                             : QPolygonF({at(a, b), at(a + 1, b), at(a, b + 1)});
                    // Tiles further from the cube's near corner fall a little into shadow.
                    const double depth = double(a + b) / n;
                    // As b stays below 7, a * 16 + b is different for each pair, and down
                    // separates the two tiles of a cell. The result runs from -0.5 to just under
                    // 0.5, a change of at most 0.08 in the amount below.
                    const double jitter = noise(s, a * 16 + b, down) - 0.5;
                    p.setPen(smooth ? seam : QPen(Qt::NoPen));
                    p.setBrush(lighten(base, 0.14 - 0.22 * depth + 0.16 * jitter));
                    p.drawPolygon(tile);
                }
            }
        }
    }

    // The outline is painted over the finished tiles, so it covers their outer edges. Round joins
    // keep the corners from sticking out as points.
    QPen edge(kInk, std::max(1.0, radius / 24));
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF(QList<QPointF>(corner.begin(), corner.end())));
    QPen inner = edge;
    inner.setColor(QColor(kInk.red(), kInk.green(), kInk.blue(), 150));
    inner.setWidthF(std::max(0.8, radius / 40));
    p.setPen(inner);
    // Corners 1, 3 and 5 are where two faces meet, so these three lines are the cube's near edges.
    // The other three corners lie in the middle of a face's outer border.
    p.drawLine(centre, corner[1]);
    p.drawLine(centre, corner[3]);
    p.drawLine(centre, corner[5]);
}

// ---- rendering and the cache ------------------------------------------------------------------

using Drawing = void (*)(Canvas&);

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn with
    // transparency.
    image.fill(Qt::transparent);
    return image;
}

QImage renderIcon(Drawing draw, int pixels)
{
    QImage image = blankImage(QSize(pixels, pixels));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The translation must come before the scaling, so that it stays half a pixel at both sizes.
    // Grid position 3 then falls on 3.5 at 16 px and on 6.5 at 32 px, both pixel centres.
    p.translate(0.5, 0.5);
    p.scale(pixels / kGrid, pixels / kGrid);
    Canvas canvas{p, pixels >= 32};
    draw(canvas);
    return image;
}

QIcon iconOf(Drawing draw)
{
    QIcon icon;
    for (int pixels : {16, 32})
        icon.addPixmap(QPixmap::fromImage(renderIcon(draw, pixels)));
    return icon;
}

struct Entry {
    const char* key;
    Drawing draw;
};

// The count in the type must match the rows: a larger one would compile and leave entries with
// null pointers at the end.
constexpr std::array<Entry, 11> kToolbar{{
    {"newquery", drawNewQuery},
    {"open", drawOpen},
    {"save", drawSave},
    {"run", drawRun},
    {"stop", drawStop},
    {"cut", drawCut},
    {"copy", drawCopy},
    {"paste", drawPaste},
    {"clear", drawClear},
    {"undo", drawUndo},
    {"browser", drawBrowser},
}};

// In the image list's index order: the trees also ask by 1-based index.
constexpr std::array<Entry, 9> kTree{{
    {"table", drawTable},
    {"folderclosed", drawFolderClosed},
    {"view", drawView},
    {"query", drawQuery},
    {"sessions", drawSessions},
    {"constraint", drawConstraint},
    {"trigger", drawTrigger},
    {"column", drawColumn},
    {"index", drawIndex},
}};

// A tree asks for its icon once per node, so each icon is drawn once. The cache is emptied before
// the application's pixmap machinery goes away.
QHash<QString, QIcon>& cache()
{
    // The hash is allocated once and not deleted, so no destructor runs at exit after the
    // application object has gone. The post routine, run as that object is destroyed, empties it
    // of its pixmaps. Its call to cache() comes long after this initialiser has finished, so it
    // does not re-enter it.
    static QHash<QString, QIcon>* icons = [] {
        auto* made = new QHash<QString, QIcon>;
        qAddPostRoutine([] { cache().clear(); });
        return made;
    }();
    return *icons;
}

template <std::size_t N>
QIcon lookUp(const std::array<Entry, N>& table, const char* prefix, const QString& key)
{
    // The table is searched before the cache, so an unknown key gives a null icon and leaves no
    // entry behind. The comparison is case-sensitive. The prefix keeps a toolbar icon and a tree
    // icon of the same name apart.
    for (const Entry& entry : table) {
        if (key != QLatin1String(entry.key))
            continue;
        const QString cacheKey = QLatin1String(prefix) + key;
        auto& icons = cache();
        auto found = icons.constFind(cacheKey);
        if (found == icons.constEnd())
            found = icons.insert(cacheKey, iconOf(entry.draw));
        return *found;
    }
    return QIcon();
}

} // namespace

QIcon toolbarIcon(const QString& key)
{
    return lookUp(kToolbar, "toolbar/", key);
}

QIcon treeIcon(const QString& key)
{
    return lookUp(kTree, "tree/", key);
}

QIcon treeIcon(int index)
{
    // Index 1 is "table" and 9 is "index"; 0 and 10 give a null icon.
    if (index < 1 || index > static_cast<int>(kTree.size()))
        return QIcon();
    return treeIcon(QLatin1String(kTree[index - 1].key));
}

// In the order of the indexes above: the key at list position 0 belongs to index 1.
QStringList treeImageKeys()
{
    QStringList keys;
    for (const Entry& entry : kTree)
        keys << QLatin1String(entry.key);
    return keys;
}

QIcon applicationIcon()
{
    auto& icons = cache();
    // Without a slash, this key cannot meet one made from the "toolbar/" or "tree/" prefix.
    const QString cacheKey = QStringLiteral("application");
    auto found = icons.constFind(cacheKey);
    if (found != icons.constEnd())
        return *found;
    QIcon icon;
    for (int pixels : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(logoPicture(QSize(pixels, pixels)));
    icons.insert(cacheKey, icon);
    return icon;
}

// A hexagon of radius r is 2r high and √3 r wide, hence the two quotients. For 64 x 64 the height
// decides: 32 less a margin of 1.6 gives a radius of 30.4.
void paintLogo(QPainter& p, QSizeF size)
{
    // The hexagon is taller than wide; keep it whole in either direction, with room for its edge.
    const double radius = std::min(size.height() / 2.0, size.width() / std::sqrt(3.0)) -
                          std::max(0.75, size.height() / 40.0);
    drawEmblem(p, QPointF(size.width() / 2.0, size.height() / 2.0), radius);
}

QPixmap logoPicture(QSize size)
{
    // True when either side is zero or less; a painter could not be started on such an image.
    if (size.isEmpty())
        return QPixmap();
    QImage image = blankImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintLogo(p, size);
    // Painting is finished before the image is converted, so the pixmap is made from an image no
    // painter is still using.
    p.end();
    return QPixmap::fromImage(image);
}

// Paints in layers whose order matters: gradient, triangles, the dark veil that also dims the
// triangles, and the frame on top of all.
QPixmap splashPicture(QSize size)
{
    if (size.isEmpty())
        return QPixmap();
    const double w = size.width(), h = size.height();
    QImage image = blankImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient ground(0, 0, w, h);
    ground.setColorAt(0, QColor(0x0d, 0x22, 0x40));
    ground.setColorAt(0.55, QColor(0x12, 0x3f, 0x63));
    ground.setColorAt(1, QColor(0x0f, 0x6b, 0x72));
    p.fillRect(QRectF(0, 0, w, h), ground);

    // A field of triangles with a band of light running down to the right; tiles in the band
    // catch the emblem's amber and teal.
    const double side = std::max(12.0, h / 6.5);
    // The height of an equilateral triangle. With h = 260 the side is 40 and a row about 34.6
    // high, so 9 rows are drawn, one more than needed to fill the height.
    const double rowHeight = side * std::sqrt(3.0) / 2;
    const int rows = static_cast<int>(std::ceil(h / rowHeight)) + 1;
    const int columns = static_cast<int>(std::ceil(w / (side / 2))) + 2;
    const QPen seam(QColor(255, 255, 255, 24), 1.0);
    for (int row = 0; row < rows; ++row) {
        // Neighbouring tiles are half a side apart and overlap in x. Starting at -1 fills the
        // slanted gap at the left edge.
        for (int col = -1; col < columns; ++col) {
            // In C++ -1 % 2 is -1, so the added 2 is needed for column -1 to alternate like the
            // others.
            const bool up = ((row + col) % 2 + 2) % 2 == 0;
            const double x = col * side / 2, top = row * rowHeight, bottom = top + rowHeight;
            const QPolygonF tile =
                up ? QPolygonF({{x, bottom}, {x + side / 2, top}, {x + side, bottom}})
                   : QPolygonF({{x, top}, {x + side, top}, {x + side / 2, bottom}});
            const QPointF mid = tile.boundingRect().center();
            // The band is brightest where this is 0.66: at two thirds of the width along the top,
            // reaching the right edge about two thirds of the way down. At 0.17 to either side it
            // has fallen to 0.37.
            const double along = mid.x() / w - 0.5 * mid.y() / h;
            const double band = std::exp(-std::pow((along - 0.66) / 0.17, 2));
            // The offset turns column -1 into 10, so no negative number is converted to unsigned.
            const double chance =
                noise(static_cast<std::uint32_t>(row + 7), static_cast<std::uint32_t>(col + 11), 3);
            QColor fill;
            // In the middle of the band, where it is 1, chances below 0.22 give amber, those above
            // 0.75 teal, and the rest the pale tone. Far from it both ranges shrink to almost
            // nothing, leaving pale tiles with an alpha near 6.
            if (chance < 0.22 * band * band)
                fill = QColor(0xf3, 0xb6, 0x3f, static_cast<int>(60 + 150 * band));
            else if (chance > 1 - 0.25 * band)
                fill = QColor(0x5f, 0xd3, 0xc4, static_cast<int>(40 + 90 * band));
            else
                fill = QColor(0x9f, 0xe6, 0xdf,
                              static_cast<int>(6 + 60 * band * (0.3 + 0.7 * chance)));
            p.setPen(seam);
            p.setBrush(fill);
            p.drawPolygon(tile);
        }
    }

    // Shade the left so that text laid over it stays readable.
    QLinearGradient veil(0, 0, w, 0);
    veil.setColorAt(0, QColor(0x08, 0x16, 0x2c, 150));
    veil.setColorAt(0.5, QColor(0x08, 0x16, 0x2c, 40));
    veil.setColorAt(1, QColor(0x08, 0x16, 0x2c, 0));
    p.fillRect(QRectF(0, 0, w, h), veil);

    p.setPen(QPen(QColor(0x6f, 0xc9, 0xc0, 160), 1.0));
    p.setBrush(Qt::NoBrush);
    // Set in by half a pixel, the line falls on the outermost pixels; at 0 half its width would be
    // cut off.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace tsn::artwork
