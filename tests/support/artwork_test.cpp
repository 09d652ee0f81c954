/*
 * Renders toolbar icons, tree icons, the application icon, the logo and the splash picture, and
 * judges them by their pixels. Icons are fetched by key or index, turned into images of one fixed
 * format, and then measured for painted area and number of colours or compared with one another.
 * The thresholds are loose, so artwork may be redrawn as long as it stays visible, distinct and of
 * the right size. A last test writes a sheet for viewing by eye when an environment variable asks
 * for it.
 */
#include "support/artwork.h"

#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace tsn;

const QStringList kToolbarKeys{"newquery", "open",  "save",  "run",  "stop",   "cut",
                               "copy",     "paste", "clear", "undo", "browser"};
// The order matters: the tree list is compared as a whole with treeImageKeys(), and position n
// here is image index n + 1.
const QStringList kTreeKeys{"table",      "folderclosed", "view",   "query", "sessions",
                            "constraint", "trigger",      "column", "index"};

// One common format lets two images be compared by their pixels alone, as images of different
// formats do not compare equal. QIcon may return a smaller pixmap than requested, which is why a
// caller checks the size.
QImage imageOf(const QIcon& icon, int pixels)
{
    return icon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Coverage {
    int painted = 0; // pixels that are not fully transparent
    // Distinct ARGB values, so shades along smoothed edges count, and so does full transparency.
    int colours = 0;
};

Coverage coverageOf(const QImage& image)
{
    Coverage result;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 0)
                ++result.painted;
            colours.insert(pixel);
        }
    }
    result.colours = int(colours.size());
    return result;
}

struct NamedIcon {
    QString name;
    QIcon icon;
};

// Toolbar icons come first, then tree icons, 11 + 9 = 20 in all. The prefix tells in a failure
// message which list a key came from.
std::vector<NamedIcon> everyIcon()
{
    std::vector<NamedIcon> icons;
    for (const QString& key : kToolbarKeys)
        icons.push_back({"toolbar " + key, artwork::toolbarIcon(key)});
    for (const QString& key : kTreeKeys)
        icons.push_back({"tree " + key, artwork::treeIcon(key)});
    return icons;
}

TEST(ArtworkIcons, EveryKeyIsDrawnAtSixteenAndThirtyTwoPixels)
{
    for (const NamedIcon& named : everyIcon()) {
        SCOPED_TRACE(named.name.toStdString());
        ASSERT_FALSE(named.icon.isNull());
        const QList<QSize> sizes = named.icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        for (int pixels : {16, 32}) {
            const QImage image = imageOf(named.icon, pixels);
            ASSERT_EQ(image.size(), QSize(pixels, pixels));
            // A recognisable picture covers a good part of its square, in several colours.
            const Coverage coverage = coverageOf(image);
            // Integer division: more than 51 of 256 pixels at 16 px, and more than 204 of 1024 at
            // 32 px.
            EXPECT_GT(coverage.painted, pixels * pixels / 5) << pixels << " px";
            EXPECT_GE(coverage.colours, 4) << pixels << " px";
        }
    }
}

TEST(ArtworkIcons, NoTwoKeysShareAPicture)
{
    const std::vector<NamedIcon> icons = everyIcon();
    for (int pixels : {16, 32}) {
        for (std::size_t i = 0; i < icons.size(); ++i) {
            // Starting at i + 1 skips comparing an icon with itself and visits a pair once, which
            // makes 190 pairs per size, across both lists.
            for (std::size_t j = i + 1; j < icons.size(); ++j) {
                EXPECT_NE(imageOf(icons[i].icon, pixels), imageOf(icons[j].icon, pixels))
                    << icons[i].name.toStdString() << " and " << icons[j].name.toStdString()
                    << " at " << pixels << " px";
            }
        }
    }
}

TEST(ArtworkIcons, UnknownKeysAndIndexesGiveNullIcons)
{
    // The toolbar button "new" shows the image "newquery"; the image list has no "new" itself,
    // and neither list knows the other's keys.
    for (const QString& key : {QString(), QStringLiteral("new"), QStringLiteral("table"),
                               QStringLiteral("bqw"), QStringLiteral("run ")}) {
        // The key "run " with its trailing blank shows that keys must match exactly.
        EXPECT_TRUE(artwork::toolbarIcon(key).isNull()) << key.toStdString();
    }
    for (const QString& key : {QString(), QStringLiteral("run"), QStringLiteral("folderopen"),
                               QStringLiteral("DUMMY")}) {
        EXPECT_TRUE(artwork::treeIcon(key).isNull()) << key.toStdString();
    }
    // Indexes count from 1. With nine tree keys, 0 and 10 lie just outside the two ends.
    for (int index : {-1, 0, 10})
        EXPECT_TRUE(artwork::treeIcon(index).isNull()) << index;
}

TEST(ArtworkIcons, TreeIndexesFollowTheImageListOrder)
{
    // Must hold before the loop, which uses this list to find the key for an index: 1 is "table"
    // and 9 is "index".
    ASSERT_EQ(artwork::treeImageKeys(), kTreeKeys);
    for (int index = 1; index <= kTreeKeys.size(); ++index) {
        const QString& key = kTreeKeys[index - 1];
        SCOPED_TRACE(key.toStdString());
        ASSERT_FALSE(artwork::treeIcon(index).isNull());
        EXPECT_EQ(imageOf(artwork::treeIcon(index), 16), imageOf(artwork::treeIcon(key), 16));
        EXPECT_EQ(imageOf(artwork::treeIcon(index), 32), imageOf(artwork::treeIcon(key), 32));
    }
}

TEST(ArtworkPictures, ApplicationIconComesInEveryCommonSize)
{
    const QIcon icon = artwork::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int pixels : {16, 32, 48, 256}) {
        SCOPED_TRACE(pixels);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(pixels, pixels)));
        // More than a third must be painted: over 85 pixels at 16 px and over 21845 at 256 px.
        EXPECT_GT(coverageOf(imageOf(icon, pixels)).painted, pixels * pixels / 3);
    }
}

TEST(ArtworkPictures, SplashArtworkFillsItsWholeSize)
{
    const QImage image = artwork::splashPicture(QSize(480, 270)).toImage();
    ASSERT_EQ(image.size(), QSize(480, 270));
    const Coverage coverage = coverageOf(image);
    // Opaque everywhere, since it is the window's background, and far from a flat fill.
    EXPECT_EQ(coverage.painted, 480 * 270);
    EXPECT_GT(coverage.colours, 200);
}

TEST(ArtworkPictures, LogoStaysWholeAndCentredInAnyShape)
{
    for (const QSize size : {QSize(64, 64), QSize(200, 80), QSize(50, 160)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QImage image =
            artwork::logoPicture(size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), size);
        // Starts null and grows with the painted pixels into their bounding box, since uniting a
        // null rectangle with another gives the other.
        QRect painted;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 0)
                    painted |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(painted.isEmpty());
        // The ground stays transparent and the emblem is not cut off at any edge it does not fill.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size.width() - 1, size.height() - 1)), 0);
        // QRect::right() is the last column inside the rectangle, hence the extra 1. In a width of
        // 200, columns 60 to 139 leave 60 on the left and 200 - 1 - 139 = 60 on the right. A
        // difference of 1 is allowed for an odd remainder.
        EXPECT_LE(std::abs(painted.left() - (size.width() - 1 - painted.right())), 1);
        EXPECT_LE(std::abs(painted.top() - (size.height() - 1 - painted.bottom())), 1);
        EXPECT_GT(coverageOf(image).painted, size.width() * size.height() / 5);
    }
}

TEST(ArtworkPictures, EmptySizesGiveNullPictures)
{
    // A default QSize is -1 by -1, so both negative sizes and a single zero side are covered.
    for (const QSize size : {QSize(), QSize(0, 10), QSize(10, 0), QSize(-5, -5)}) {
        EXPECT_TRUE(artwork::splashPicture(size).isNull());
        EXPECT_TRUE(artwork::logoPicture(size).isNull());
    }
}

// For looking at the set as a whole: TSN_ARTWORK_SHEET=/tmp/icons.png writes every icon at 16
// and 32 px, on light and dark ground, with the logo beside them.
TEST(ArtworkPictures, ContactSheet)
{
    // Without the variable the test is skipped, so an ordinary run writes no file.
    const QString path = qEnvironmentVariable("TSN_ARTWORK_SHEET");
    if (path.isEmpty())
        GTEST_SKIP() << "set TSN_ARTWORK_SHEET to a PNG path to write the contact sheet";
    const std::vector<NamedIcon> icons = everyIcon();
    const int cell = 44;
    // Four rows of cells, then a strip of 140 that takes the 128 px pictures with 6 px above and
    // below. Twenty icons give 896 by 316.
    QImage sheet(cell * int(icons.size()) + 16, cell * 4 + 140, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&sheet);
    p.fillRect(QRect(0, cell * 2, sheet.width(), cell * 2), QColor(0x3a, 0x3f, 0x47));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int x = 8 + int(i) * cell;
        for (int band = 0; band < 2; ++band) {
            // A 32 px icon has a margin of 6 in its 44 px cell and a 16 px icon has 14 at the
            // sides. Band 0 draws at heights 6 and 50 on the light ground, band 1 at 94 and 138 on
            // the dark.
            p.drawPixmap(x + 6, band * cell * 2 + 6, icons[i].icon.pixmap(32));
            p.drawPixmap(x + 14, band * cell * 2 + cell + 6, icons[i].icon.pixmap(16));
        }
    }
    p.drawPixmap(8, cell * 4 + 6, artwork::applicationIcon().pixmap(16));
    p.drawPixmap(30, cell * 4 + 6, artwork::applicationIcon().pixmap(32));
    p.drawPixmap(70, cell * 4 + 6, artwork::logoPicture(QSize(128, 128)));
    p.drawPixmap(210, cell * 4 + 6, artwork::splashPicture(QSize(240, 128)));
    // Painting has to be finished before the image is read for saving.
    p.end();
    ASSERT_TRUE(sheet.save(path));
}

} // namespace
