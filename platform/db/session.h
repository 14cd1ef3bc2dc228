#pragma once

#include <QSqlDatabase>
#include <QString>

#include <QHash>
#include <QVariant>

#include <functional>

class QSqlError;
class QSqlQuery;

namespace prodauto::db {

// Which server session a statement ran on: the Qt connection and how many times the layer
// had opened it then. Data a session keeps for itself (scratch lists, settings) belongs to
// one mark; a connection opened again is another session, whose data starts empty.
struct SessionMark
{
    QString connection;
    qint64 opening = -1;

    bool isValid() const { return !connection.isEmpty(); }
    bool operator==(const SessionMark &other) const = default;
};

// The connection names the module's statements use. "Data_Base" (any case) is the
// station's database: on the thread that adopted the host's connection it is that
// connection; on every other thread it is a clone of it (same driver and parameters),
// opened on the thread's first use and closed when the thread ends. Qt connections never
// cross threads. Any other name is a Qt connection of the calling thread.
class DatabaseSession
{
public:
    static QString defaultAlias() { return QStringLiteral("Data_Base"); }

    static DatabaseSession &instance();

    enum class AfterConnectPolicy { Run, Skip };
    // Adopts an open Qt connection as "Data_Base" for the calling thread. With Skip the
    // caller runs the after-connect handler itself once it has the session's parameters.
    void adopt(const QString &connectionName, AfterConnectPolicy policy = AfterConnectPolicy::Run);
    // Forgets the adopted connection (the connection itself stays the host's).
    void release();
    QString adoptedConnection() const;

    // Run on every connection the module opens or adopts, clones included, after the
    // connection is prepared for the ERP (session role, formats, company).
    using AfterConnect = std::function<void(const QString &connectionName)>;
    void setAfterConnect(AfterConnect handler);
    void runAfterConnect(const QString &connectionName) const;

    // The open connection a statement naming `name` runs on, from the calling thread. A
    // connection closed because its server went away is opened again here (prepared and
    // after-connect run again); while the server is still away this raises. Never inside a
    // transaction of that connection: what the transaction wrote went with the old session,
    // so the rest of it must not land on a new one statement by statement; this raises
    // until the transaction has ended.
    QSqlDatabase database(const QString &name = defaultAlias());
    // The session the connection behind `name` is on now (opening it when it must be).
    SessionMark currentSession(const QString &name = defaultAlias());

    // Transactions of the calling thread, by Qt connection name (Transaction keeps these).
    void beginTransaction(const QString &connectionName);
    void endTransaction(const QString &connectionName);
    bool inTransaction(const QString &connectionName) const;
    // The error raised when a connection is found lost inside a transaction.
    static QString lostInTransactionMessage();
    // After a failed statement on `db`: when the error says the link to the server is
    // lost, closes the connection, so that its next use opens it again.
    static void closeIfLost(QSqlDatabase db, const QSqlError &error);
    // On a worker thread's clone of the adopted connection: the statement `sql` prepared on
    // it and kept for the thread's next run of the same text (one round trip instead of
    // prepare, run and release), until the thread ends. Null elsewhere, or when the text
    // does not prepare.
    QSqlQuery *preparedStatement(const QString &name, const QString &sql);
    // The Qt connection name behind `name` on the calling thread.
    QString resolve(const QString &name = defaultAlias());

    static bool isDefaultAlias(const QString &name);

    // What the station's connections send to their engines, for the benchmarks and the
    // station's log: statements (on PostgreSQL each one a round trip to the server; a
    // statement prepared for one run is three, PREPARE, EXECUTE and DEALLOCATE) per Qt
    // connection and in all, and logins (each with the driver's own session set-up, which is
    // not counted as statements). The SQLite set-up run in-process on opening is not counted.
    void countStatements(const QString &connectionName, int statements = 1);
    void countLogin(const QString &connectionName);
    // Since the connection was first counted; 0 for a connection that sent nothing.
    qint64 statementsSent(const QString &connectionName) const;
    // Every connection's, closed ones included.
    qint64 statementsSent() const;
    qint64 logins() const;
    // How many times the connection was opened by the layer (a clone's first opening, every
    // opening again after its server went away); a different figure means a different
    // server session, whose per-session data starts empty.
    qint64 openings(const QString &connectionName) const;
    // Forgets a connection's own count (its statements stay in the total).
    void forgetConnection(const QString &connectionName);

    // A statement the layer ran: its text, the connection name its caller gave, its values.
    struct StatementRun
    {
        QString connection;
        QString sql;
        QHash<QString, QVariant> values;
    };
    // Hands every statement that ran to `observer`, on the statement's own thread (none by
    // default; an empty one ends it): the tests read the query plans of what a package runs.
    using StatementObserver = std::function<void(const StatementRun &)>;
    void setStatementObserver(StatementObserver observer);
    void observeStatement(const StatementRun &run) const;
    bool observingStatements() const;

private:
    DatabaseSession() = default;
};

} // namespace prodauto::db
