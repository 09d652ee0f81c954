#pragma once

#include <QString>

// The keys the main window generates for the nodes of its schema tree: a node's text followed by
// a running number, so a node can be found again by key after the tree has changed around it.
namespace tsn::browser {

// The one running number of the main window. It starts at 0, is never reset (not even when a
// tree is rebuilt), and after 1000000 starts again at 1, so keys of removed nodes are not handed
// out again before the wrap.
class UniqueKeyCounter {
public:
    static constexpr int kWrapAfter = 1000000;

    UniqueKeyCounter() = default;

    // Advances the counter and returns the number to use.
    int next();
    // The number handed out last; 0 before the first.
    int current() const { return current_; }

private:
    int current_ = 0;
};

// The key for a node's text and its number: "X" and the number when the text is nothing but
// spaces, otherwise the text itself, spaces and all, with the number joined on without a
// separator (so "EMP1" numbered 1 and "EMP" numbered 11 both give "EMP11").
QString uniqueKey(const QString& text, int number);

// The schema tree's vocabulary: the tags that say what a node is, the constant keys of its roots
// and their dummies, and the image keys of the trees' image list.
namespace tags {
inline constexpr char kTables[] = "TABLES";
inline constexpr char kViews[] = "VIEWS";
inline constexpr char kSessions[] = "SESSIONS";
inline constexpr char kTable[] = "TABLE";
inline constexpr char kTableColumns[] = "TABLE_COLUMNS";
inline constexpr char kTableIndexes[] = "TABLE_INDEXES";
inline constexpr char kTableConstraints[] = "TABLE_CONSTRAINTS";
inline constexpr char kTableTriggers[] = "TABLE_TRIGGERS";
inline constexpr char kView[] = "VIEW";
inline constexpr char kColumn[] = "COLUMN";
inline constexpr char kIndex[] = "INDEX";
inline constexpr char kConstraint[] = "CONSTRAINT";
inline constexpr char kTrigger[] = "TRIGGER";
inline constexpr char kDummy[] = "DUMMY";
// The child a folder shows while its answer is awaited.
inline constexpr char kLoading[] = "LOADING";
} // namespace tags

namespace keys {
inline constexpr char kTablesRoot[] = "T12345";
inline constexpr char kViewsRoot[] = "V12345";
inline constexpr char kSessionsRoot[] = "S12345";
inline constexpr char kTablesDummy[] = "TABLES_DUMMYNODE";
inline constexpr char kViewsDummy[] = "VIEWS_DUMMYNODE";
inline constexpr char kSessionsDummy[] = "SESSIONS_DUMMYNODE";
// A session's key: this and the server's process id.
inline constexpr char kSessionPrefix[] = "ID:";
} // namespace keys

namespace images {
inline constexpr char kTable[] = "table";
inline constexpr char kFolderClosed[] = "folderclosed";
inline constexpr char kView[] = "view";
inline constexpr char kQuery[] = "query";
inline constexpr char kSessions[] = "sessions";
inline constexpr char kConstraint[] = "constraint";
inline constexpr char kTrigger[] = "trigger";
inline constexpr char kColumn[] = "column";
inline constexpr char kIndex[] = "index";
} // namespace images

} // namespace tsn::browser
