#include "platform/qt_platform.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Widget and model tests share one QApplication on the offscreen platform, in a fixed locale so
// that numbers and dates read the same on every machine, with Qt's platform in force wherever a
// test has not installed its scripted one.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    tsn::Platform::install(tsn::makeQtPlatform());
    return RUN_ALL_TESTS();
}
