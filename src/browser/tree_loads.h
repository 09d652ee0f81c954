#pragma once

#include "dbaccess/gateway.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace tsn {
class BusyPointer;
}

// The loads a tree awaits from the database: one query per folder, named by the folder's key,
// sent through the gateway and answered on the window's thread, so the window never waits for a
// server. The busy pointer shows while any of them is awaited. A load that is dropped (its folder
// collapsed or gone, the connection closed) never hears its answer.
namespace tsn::browser {

// The text of the child a folder shows while its answer is awaited.
QString loadingText();

class TreeLoads {
public:
    using Answer =
        std::function<void(const std::shared_ptr<Recordset>& rows, const WorkOutcome& failure)>;

    explicit TreeLoads(Gateway& gateway);
    // Drops every load.
    ~TreeLoads();
    TreeLoads(const TreeLoads&) = delete;
    TreeLoads& operator=(const TreeLoads&) = delete;

    // Sends the folder's query; `answer` runs once it has come, unless the load is dropped first.
    // A load already awaited for the folder is dropped.
    void start(const QString& folder, const QString& sql, Answer answer);
    // The folder's answer is awaited. A load the gateway dropped on its own (a new login closes
    // the connection) no longer counts.
    bool pending(const QString& folder) const;
    bool any() const;
    // Drops the folder's load and asks the driver to stop; false when none was awaited.
    bool drop(const QString& folder);
    // Drops every load for which `gone` holds, or every load; answers the folders dropped.
    QStringList dropIf(const std::function<bool(const QString& folder)>& gone);
    // Runs after each load has ended, answered or dropped, with its folder.
    void setEnded(std::function<void(const QString& folder)> ended) { ended_ = std::move(ended); }

private:
    struct Load {
        DbRequest request;
        std::unique_ptr<BusyPointer> busy;
        quint64 serial = 0;
        bool awaited() const { return request.pending(); }
    };

    Gateway& gateway_;
    // The answers' receiver: they go with it.
    QObject receiver_;
    std::map<QString, Load> loads_;
    quint64 serial_ = 0;
    std::function<void(const QString& folder)> ended_;
};

} // namespace tsn::browser
