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
    , m_session(DatabaseSession::instance().currentSession(connection))
{
    run(Dialect::of(QSqlDatabase::database(m_session.connection, false)).beginWrite());
    m_active = true;
    ++activeTransactions;
    DatabaseSession::instance().beginTransaction(m_session.connection);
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
    finish();
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    finish();
    // A connection closed because its server went away took the transaction with it:
    // opening it again only to roll back would be pointless.
    const QSqlDatabase db = QSqlDatabase::database(m_session.connection, false);
    if (!db.isOpen() || DatabaseSession::instance().openings(m_session.connection) != m_session.opening)
        return;
    run(QStringLiteral("ROLLBACK"));
}

void Transaction::finish()
{
    m_active = false;
    --activeTransactions;
    DatabaseSession::instance().endTransaction(m_session.connection);
}

void Transaction::run(const QString &statement)
{
    // Always on the session the transaction began on, never on one opened since.
    QSqlDatabase db = QSqlDatabase::database(m_session.connection, false);
    if (!db.isOpen() || DatabaseSession::instance().openings(m_session.connection) != m_session.opening)
        throw DatabaseError(DatabaseSession::lostInTransactionMessage(), statement);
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
    if (q.exec(statement))
        return true;
    // Quiet about the statement, not about a lost link: the next statement must see it.
    DatabaseSession::closeIfLost(db, q.lastError());
    return false;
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
