// Run by the build before the manual is generated: a manual with a missing page or image, or a
// link that leads nowhere, fails the build with one line per problem.
#include "help/help_project.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROJECT.qhp\n", argv[0]);
        return 2;
    }
    const QStringList problems = tsn::help::checkHelpProject(QString::fromLocal8Bit(argv[1]));
    for (const QString& problem : problems)
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    return problems.isEmpty() ? 0 : 1;
}
