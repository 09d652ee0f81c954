#pragma once

#include <QString>
#include <QStringList>

#include <iterator>

// A script of the given number of lines for the editor benchmarks: statements, a literal, a
// comment and blank lines, in a fixed cycle of eight lines.
inline QString benchmarkScript(int lines)
{
    static const char* const shapes[] = {
        "select a.id, a.name, b.total from accounts a inner join orders b on a.id = b.account",
        "  where a.status = 'open for business' and b.total >= 100 -- it's the big ones",
        "  group by a.id, a.name having count(*) > 1 order by b.total desc;",
        "insert into audit_log (id, note) values (42, 'created \"x\" in table t');",
        "/* a block comment, with select and from in it */",
        "update accounts set status = null where id in (select id from closed);",
        "create or replace view open_accounts as select * from accounts where status <> 'x';",
        "",
    };
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QString::fromLatin1(shapes[i % std::size(shapes)]);
    return text.join(QStringLiteral("\r\n"));
}
