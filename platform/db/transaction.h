#pragma once

#include <QString>

namespace prodauto::db {

// A write transaction on a named connection: begun on construction, rolled back on
// destruction unless committed. On SQLite the write lock is taken at the start.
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
