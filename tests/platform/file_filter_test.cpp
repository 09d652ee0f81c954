#include "platform/file_filter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, TurnsTheSystemFormIntoQts)
{
    struct Case {
        const char* system;
        const char* qt;
    } cases[] = {
        {"Query File (*.sql)|*.sql|All Files (*.*)|*.*", "Query File (*.sql);;All Files (*.*)"},
        {"Text File (*.txt)|*.txt|Microsoft Excel File (*.xls)|*.xls|All Files (*.*)|*.*",
         "Text File (*.txt);;Microsoft Excel File (*.xls);;All Files (*.*)"},
        {"Scripts|*.sql;*.txt", "Scripts (*.sql *.txt)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tsn::toQtFileFilter(QString::fromUtf8(c.system)).toStdString(), c.qt) << c.system;
}

} // namespace
