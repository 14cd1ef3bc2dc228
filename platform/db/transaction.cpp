#include "transaction.h"

#include "databaseerror.h"
#include "dialect.h"
#include "session.h"
#include "sqlquery.h"

#include <QSqlError>
#include <QSqlQuery>

namespace prodauto::db {

namespace {
thread_local int activeTransactions = 0;
}

bool transactionActive()
{
    return activeTransactions > 0;
}

Transaction::Transaction(const QString &connection)
    : m_connection(connection)
{
    run(Dialect::of(DatabaseSession::instance().database(m_connection)).beginWrite());
    m_active = true;
    ++activeTransactions;
}

Transaction::~Transaction()
{
    if (m_active) {
        try {
            rollback();
        } catch (...) {
            // The connection is gone; the server has dropped the transaction with it.
        }
    }
}

void Transaction::commit()
{
    run(QStringLiteral("COMMIT"));
    m_active = false;
    --activeTransactions;
}

void Transaction::rollback()
{
    if (m_active)
        --activeTransactions;
    m_active = false;
    // A connection closed because its server went away took the transaction with it:
    // opening it again only to roll back would be pointless.
    if (!QSqlDatabase::database(DatabaseSession::instance().resolve(m_connection), false).isOpen())
        return;
    run(QStringLiteral("ROLLBACK"));
}

void Transaction::run(const QString &statement)
{
    QSqlDatabase db = DatabaseSession::instance().database(m_connection);
    QSqlQuery q(db);
    DatabaseSession::instance().countStatements(db.connectionName());
    if (!q.exec(statement)) {
        const QSqlError e = q.lastError();
        DatabaseSession::closeIfLost(db, e);
        throw DatabaseError(e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed(), statement);
    }
}

namespace {

const QString savepointName = QStringLiteral("contido");

bool runQuietly(const QString &connection, const QString &statement)
{
    const QSqlDatabase db = DatabaseSession::instance().database(connection);
    QSqlQuery q(db);
    DatabaseSession::instance().countStatements(db.connectionName());
    return q.exec(statement);
}

} // namespace

Savepoint::Savepoint(const QString &connection)
    : m_connection(connection)
    , m_active(runQuietly(connection, QStringLiteral("SAVEPOINT ") + savepointName))
{
}

Savepoint::~Savepoint()
{
    if (!m_active)
        return;
    try {
        runQuietly(m_connection, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName);
        runQuietly(m_connection, QStringLiteral("RELEASE SAVEPOINT ") + savepointName);
    } catch (...) {
        // The connection is gone, and the transaction with it.
    }
}

void Savepoint::release()
{
    if (m_active)
        runQuietly(m_connection, QStringLiteral("RELEASE SAVEPOINT ") + savepointName);
    m_active = false;
}

void holdTransactionLock(qint32 space, qint32 key, const QString &connection)
{
    SqlQuery lock(connection);
    const QString statement = lock.dialect().transactionLock();
    if (statement.isEmpty())
        return;
    lock.setSql(statement);
    lock.bind(QStringLiteral("espaco"), space).bind(QStringLiteral("chave"), key).exec();
}

} // namespace prodauto::db
