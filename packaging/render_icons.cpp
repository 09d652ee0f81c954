// Writes the program's icon for the desktop's icon theme: hicolor/<n>x<n>/apps/<name>.png at the
// usual sizes, each drawn at its own size as the program draws it, and hicolor/scalable/apps/
// <name>.svg. Run by the build: render_icons <output folder> <icon name> <size>...
#include "support/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: render_icons <output folder> <icon name> <size>...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    for (int i = 3; i < argc; ++i) {
        const int pixels = QByteArray(argv[i]).toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(pixels);
        if (pixels <= 0 || !QDir().mkpath(folder) ||
            !tsn::artwork::logoPicture(QSize(pixels, pixels))
                 .save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "render_icons: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }

    // Drawn large, so the scalable icon has every tile of the emblem.
    const QString folder = root + QStringLiteral("/scalable/apps");
    constexpr int kSide = 256;
    if (!QDir().mkpath(folder)) {
        std::fputs("render_icons: cannot make the scalable icon's folder\n", stderr);
        return 1;
    }
    QSvgGenerator svg;
    svg.setFileName(folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
    svg.setSize(QSize(kSide, kSide));
    svg.setViewBox(QRect(0, 0, kSide, kSide));
    svg.setTitle(QStringLiteral("Tessellon"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        std::fputs("render_icons: cannot write the scalable icon\n", stderr);
        return 1;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    tsn::artwork::paintLogo(painter, QSizeF(kSide, kSide));
    return painter.end() ? 0 : 1;
}
