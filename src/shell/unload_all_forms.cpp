#include "shell/unload_all_forms.h"

#include "dbaccess/gateway.h"

#include <QApplication>
#include <QWidget>

namespace modFunctions {

void Unload_All_Forms(QWidget* unloading)
{
    modDatabase::Close_Connection();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Our windows carry their names ("frmTrace", "frmSplash" ...); Qt's own helpers are left
        // alone.
        if (window == unloading || window->parentWidget() ||
            !window->objectName().startsWith(QLatin1String("frm")))
            continue;
        window->hide();
        window->deleteLater();
    }
}

} // namespace modFunctions
