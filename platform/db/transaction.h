#pragma once

#include "session.h"

#include <QString>

namespace prodauto::db {

// A write transaction on a named connection: begun on construction, rolled back on
// destruction unless committed. On SQLite the write lock is taken at the start. It lives and
// dies with the server session it began on: a connection lost meanwhile is not opened again
// for any statement until the transaction has ended (every statement, the commit included,
// raises), so a transaction is written whole or not at all.
class Transaction
{
public:
    explicit Transaction(const QString &connection = QStringLiteral("Data_Base"));
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    void run(const QString &statement);
    void finish();

    QString m_connection;
    SessionMark m_session;
    bool m_active = false;
};

// Statements whose failure the caller handles must not end the transaction they run in:
// PostgreSQL aborts the whole transaction on any error unless the error is contained in a
// savepoint. Rolled back to on destruction unless released. Outside a transaction it
// contains nothing on PostgreSQL (there is nothing to abort) and is a transaction of its
// own on SQLite.
class Savepoint
{
public:
    explicit Savepoint(const QString &connection = QStringLiteral("Data_Base"));
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void release();

private:
    QString m_connection;
    bool m_active = false;
};
// True while a Transaction of the calling thread is active.
bool transactionActive();

// Waits for, then holds until the current transaction of `connection` ends, the lock named
// by (space, key): writers that take the same name run one after the other, across
// connections and processes. Only inside a transaction.
void holdTransactionLock(qint32 space, qint32 key, const QString &connection = QStringLiteral("Data_Base"));

} // namespace prodauto::db
