#include "query/tab_images.h"

#include <QPainter>
#include <QPixmap>

namespace tsn {

namespace {

QPixmap blank()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small table: a header band over a white body with grid lines.
QPixmap resultsImage()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.fillRect(1, 2, 14, 12, Qt::white);
    p.fillRect(1, 2, 14, 3, QColor(0, 0, 128));
    p.setPen(QColor(128, 128, 128));
    for (int y = 8; y <= 11; y += 3)
        p.drawLine(2, y, 14, y);
    p.drawLine(6, 5, 6, 13);
    p.drawLine(10, 5, 10, 13);
    p.setPen(Qt::black);
    p.drawRect(1, 2, 13, 11);
    return pixmap;
}

// Three bars on a base line.
QPixmap statsImage()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.fillRect(3, 8, 3, 6, QColor(192, 0, 0));
    p.fillRect(7, 4, 3, 10, QColor(0, 128, 0));
    p.fillRect(11, 10, 3, 4, QColor(0, 0, 192));
    p.setPen(Qt::black);
    p.drawLine(1, 14, 14, 14);
    p.drawLine(1, 1, 1, 14);
    return pixmap;
}

// A plan's steps: a root box with two children joined by lines.
QPixmap planImage()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawLine(4, 5, 4, 12);
    p.drawLine(4, 8, 9, 8);
    p.drawLine(4, 12, 9, 12);
    p.fillRect(1, 1, 7, 4, QColor(255, 204, 0));
    p.drawRect(1, 1, 6, 3);
    p.fillRect(9, 6, 6, 4, QColor(153, 204, 255));
    p.drawRect(9, 6, 5, 3);
    p.fillRect(9, 11, 6, 4, QColor(153, 204, 255));
    p.drawRect(9, 11, 5, 3);
    return pixmap;
}

} // namespace

QIcon tabImage(const QString& key)
{
    if (key == QLatin1String("results"))
        return QIcon(resultsImage());
    if (key == QLatin1String("stats"))
        return QIcon(statsImage());
    if (key == QLatin1String("ep"))
        return QIcon(planImage());
    return {};
}

} // namespace tsn
