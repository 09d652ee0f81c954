#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// Every picture the program shows is drawn here in code, so the program carries no image files.
// Icons come at 16 and 32 pixels; an unknown key gives a null icon, as an image list would fail
// to find it.
namespace tsn::artwork {

// The toolbar's images by key: "newquery", "open", "save", "run", "cut", "copy", "paste",
// "clear", "undo", "browser".
QIcon toolbarIcon(const QString& key);

// The trees' images by key, or by 1-based index in the order treeImageKeys() gives.
QIcon treeIcon(const QString& key);
QIcon treeIcon(int index);
// "table", "folderclosed", "view", "query", "sessions", "constraint", "trigger", "column", "index".
QStringList treeImageKeys();

// The program's own icon, from 16 to 256 pixels.
QIcon applicationIcon();

// The splash window's background artwork, drawn to fill the size; null for an empty size.
QPixmap splashPicture(QSize size);
// The product's emblem on a transparent ground, centred in the size; null for an empty size.
QPixmap logoPicture(QSize size);
// The emblem painted onto any device, such as the scalable icon the installation carries.
void paintLogo(QPainter& painter, QSizeF size);

} // namespace tsn::artwork
