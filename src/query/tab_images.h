#pragma once

#include <QIcon>
#include <QString>

// The query window's tab images (imgTab): 16 by 16, under the keys "results", "stats" and "ep".
namespace tsn {

// A null icon for any other key.
QIcon tabImage(const QString& key);

} // namespace tsn
