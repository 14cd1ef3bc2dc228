#pragma once

// A PostgreSQL primary and its synchronous standby on this machine, as
// tests/support/postgres-server.sh start-pair or start-durable-pair makes them, and the
// failover a plant performs on them: the primary lost, the standby promoted, and the old
// primary made the new standby, so that the next failover goes the other way.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace prodauto::bench {

// The options a server of this machine was last started with (its postmaster.opts, less
// the program and its data folder), to start it again as it ran.
QString serverStartOptions(const QString &dataFolder);

// pg_ctl, pg_basebackup, psql, ... of the newest PostgreSQL installed, run as the server's
// owner (the "postgres" user when this runs as root) while the event loop runs; its standard
// output in `output`. False when it failed or took longer than timeoutMs.
bool runServerTool(const QString &tool, const QStringList &arguments, int timeoutMs, QString *output = nullptr);

class ServerPair
{
public:
    // The pair a host list of two socket folders names (each server's data folder is "data"
    // in its socket folder, as the script lays them out); none unless both are there and one
    // of them follows the other.
    static std::optional<ServerPair> of(const db::ConnectionSettings &settings);

    // The data folder of the server that takes writes now.
    QString primaryData() const { return m_nodes[size_t(m_primary)].data(); }
    QString primarySocket() const { return m_nodes[size_t(m_primary)].socket; }

    // The primary stopped hard (as if its machine died), the standby promoted `downMs` later
    // and left alone as the plant's README says (no synchronous standby named while none
    // follows), then the old primary's data folder copied anew from the new primary
    // (pg_basebackup -R), started as its standby and named its synchronous standby once it
    // follows. False, with the reason in lastError(), when a step failed.
    bool failOver(int downMs);
    QString lastError() const { return m_error; }

private:
    struct Node
    {
        QString socket;
        int port = 0;
        QString data() const { return socket + QStringLiteral("/data"); }
    };

    // One value of a statement on a node's maintenance database.
    std::optional<QString> value(const Node &node, const QString &sql);
    bool waitFor(const Node &node, const QString &sql, const QString &wanted, int timeoutMs);
    bool fail(const QString &what);

    std::array<Node, 2> m_nodes;
    int m_primary = 0;
    QString m_error;
};

} // namespace prodauto::bench
