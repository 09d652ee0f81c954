// Compiled against each library of logic by the layer tests, and expected not to compile: those
// libraries see QtCore's headers only.
#include <QWidget>

int probe()
{
    return QWidget().width();
}
