/*
 * Maps the station's default database alias to a connection the calling thread may use, and keeps
 * that connection alive across server failures. The adopting thread works on the adopted
 * connection itself, while every other thread gets a clone of its own, opened on first use. A
 * statement's error goes to closeIfLost, which closes a broken connection; the next lookup then
 * opens a session again, unless a transaction was in progress on it. Settings and counters are
 * shared by all threads under two mutexes, whereas clones, prepared statements and transaction
 * counts belong to one thread and need no lock.
 */
#include "session.h"

#include "connection.h"
#include "databaseerror.h"
#include "dialect.h"

#include <QAtomicInteger>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadStorage>

#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcDatabase, "prodauto.db")

namespace prodauto::db {

namespace {

// The process-wide state. mutex guards the adoption and the connect handler, countMutex the
// counters, the observer and the outages; no function here holds both at once, so they cannot
// deadlock on each other.
struct SessionState
{
    mutable QMutex mutex;
    QString adopted;
    // A QPointer turns null when the thread object is destroyed, so a later thread at the same
    // address is not mistaken for the adopting one.
    QPointer<QThread> adoptingThread;
    DatabaseSession::AfterConnect afterConnect;

    mutable QMutex countMutex;
    QHash<QString, qint64> statementsByConnection;
    QHash<QString, qint64> openingsByConnection;
    qint64 statements = 0;
    qint64 logins = 0;
    DatabaseSession::StatementObserver observer;

    // Connections whose server went away, by the name the station knows them by (a thread's
    // clone under its original's), and whether a failed attempt to reach it again has been
    // logged: an outage is logged when it starts, once when it goes on, and when it ends.
    QHash<QString, bool> away;
};

SessionState &state()
{
    static SessionState s;
    return s;
}

// The name an outage of `connectionName` is logged under: a clone's original.
QString outageName(const QString &connectionName)
{
    // "main@thread3" gives "main"; a name without "@" comes back whole.
    return connectionName.section(QLatin1Char('@'), 0, 0);
}

// Logs the start of an outage once: when several clones of one original lose the same server, the
// first call inserts the entry and the others return silently.
void noteLost(const QString &connectionName, const QString &reason)
{
    const QString name = outageName(connectionName);
    {
        SessionState &s = state();
        QMutexLocker lock(&s.countMutex);
        if (s.away.contains(name))
            return;
        // False means that no failed attempt to reconnect has been logged yet; noteReopened turns
        // it to true.
        s.away.insert(name, false);
    }
    qCWarning(lcDatabase).noquote() << QStringLiteral("Conexão com o banco de dados perdida (%1): %2").arg(name, reason);
}

// After an attempt to open `connectionName` (again): logs the end of its outage, or a failed
// attempt that starts one or is the first of one already logged.
void noteReopened(const QString &connectionName, bool opened, const QString &reason = QString())
{
    const QString name = outageName(connectionName);
    bool started = false;
    {
        SessionState &s = state();
        QMutexLocker lock(&s.countMutex);
        const auto it = s.away.find(name);
        if (opened) {
            // Called after each successful opening, so with no outage on record there is nothing
            // to announce.
            if (it == s.away.end())
                return;
            s.away.erase(it);
        } else if (it == s.away.end()) {
            s.away.insert(name, true);
            started = true;
        } else if (*it) {
            // The second and later failures stay silent, or every retry during a long outage would
            // fill the log.
            return;
        } else {
            *it = true;
        }
    }
    if (opened)
        qCWarning(lcDatabase).noquote() << QStringLiteral("Conexão com o banco de dados restabelecida (%1)").arg(name);
    else if (started)
        qCWarning(lcDatabase).noquote() << QStringLiteral("Banco de dados inacessível (%1): %2").arg(name, reason);
    else
        qCWarning(lcDatabase).noquote()
            << QStringLiteral("Banco de dados ainda inacessível (%1): %2; novas tentativas seguem").arg(name, reason);
}

QString openError(const QSqlDatabase &db)
{
    const QSqlError error = db.lastError();
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
}

// The clones one worker thread opened; closed and removed when the thread ends.
class ThreadClones
{
public:
    // Runs in the ending thread, as QThreadStorage deletes its data there. Qt wants no query or
    // handle left on a connection when it is removed, hence the order: queries, close, remove.
    ~ThreadClones()
    {
        // Statements go before their connections; on a server each is released there.
        for (const auto &[key, query] : m_prepared) {
            const QSqlDatabase db = QSqlDatabase::database(key.first, false);
            if (query && db.isOpen() && Dialect::of(db).preparesOnServer())
                DatabaseSession::instance().countStatements(key.first);
        }
        m_prepared.clear();
        // The inner block destroys the handle before removeDatabase is called; a live handle would
        // make Qt warn that the connection is still in use.
        for (const QString &name : std::as_const(m_clones)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
            DatabaseSession::instance().forgetConnection(name);
        }
    }

    // Returns the name of this thread's open clone of the original, opening one if there is none
    // or the old one was closed. A replacement gets a new name, since the counter never repeats a
    // number: "main@thread3" may be followed by "main@thread7". Throws DatabaseError when the
    // server cannot be reached.
    QString cloneOf(const QString &original)
    {
        const auto it = m_clones.constFind(original);
        if (it != m_clones.constEnd()) {
            if (QSqlDatabase::database(*it, false).isOpen())
                return *it;
            // Lost in the middle of a transaction: no new session until it has ended.
            if (DatabaseSession::instance().inTransaction(*it))
                throw DatabaseError(DatabaseSession::lostInTransactionMessage());
            // The clone was closed under us: drop it before opening a new one.
            const QString stale = *it;
            m_clones.erase(it);
            // The queries prepared on the dead connection must go before it is removed; they are
            // prepared anew on the next clone when asked for.
            dropPrepared(stale);
            QSqlDatabase::removeDatabase(stale);
            DatabaseSession::instance().forgetConnection(stale);
        }
        static QAtomicInteger<quint64> counter;
        const QString name = QStringLiteral("%1@thread%2").arg(original).arg(++counter);
        QSqlDatabase clone = QSqlDatabase::cloneDatabase(original, name);
        if (!clone.open()) {
            const QString message = openError(clone);
            noteReopened(name, false, message);
            // Lets go of the handle first, so that removeDatabase finds the connection unused. The
            // name was not yet in m_clones, so the next call starts afresh.
            clone = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseError(message);
        }
        m_clones.insert(original, name);
        DatabaseSession::instance().countLogin(name);
        prepareConnection(clone);
        DatabaseSession::instance().runAfterConnect(name);
        noteReopened(name, true);
        return name;
    }

    bool isClone(const QString &name) const
    {
        for (const QString &clone : m_clones) {
            if (clone == name)
                return true;
        }
        return false;
    }

    // The statement `sql` prepared on clone `name`, prepared now when it is new; null when it
    // cannot be prepared (the caller prepares it again and reports the error).
    QSqlQuery *prepared(const QString &name, const QString &sql)
    {
        // The key holds the clone's name as well as the text, because a prepared statement is
        // valid on its own connection only.
        const std::pair<QString, QString> key(name, sql);
        const auto it = m_prepared.find(key);
        if (it != m_prepared.end())
            return it->second.get();
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        auto query = std::make_unique<QSqlQuery>(db);
        // Has to be set before the query runs; the driver then need not cache rows for moving
        // backwards.
        query->setForwardOnly(true);
        if (Dialect::of(db).preparesOnServer())
            DatabaseSession::instance().countStatements(name);
        // A failed statement is not kept, so the next request for it tries again.
        if (!query->prepare(sql))
            return nullptr;
        // The map owns the query: the pointer holds until the clone is replaced or the thread
        // ends, and the caller must not delete it.
        return m_prepared.emplace(key, std::move(query)).first->second.get();
    }

private:
    void dropPrepared(const QString &name)
    {
        for (auto it = m_prepared.begin(); it != m_prepared.end();) {
            if (it->first.first == name)
                it = m_prepared.erase(it);
            else
                ++it;
        }
    }

    QHash<QString, QString> m_clones;
    std::map<std::pair<QString, QString>, std::unique_ptr<QSqlQuery>> m_prepared;
};

// Takes ownership of the object set for each thread and deletes it when that thread ends.
QThreadStorage<ThreadClones *> threadClones;

// The calling thread's connections with a transaction in progress (a count per name).
thread_local QHash<QString, int> transactionsInProgress;

} // namespace

DatabaseSession &DatabaseSession::instance()
{
    static DatabaseSession session;
    return session;
}

bool DatabaseSession::isDefaultAlias(const QString &name)
{
    return name.trimmed().compare(defaultAlias(), Qt::CaseInsensitive) == 0;
}

// Makes an open connection the one behind the default alias and the calling thread its owner. It
// must be called on the thread that uses the connection, as all others will be given clones. If
// preparation throws, the previous adoption stays in force.
void DatabaseSession::adopt(const QString &connectionName, AfterConnectPolicy policy)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw DatabaseError(QStringLiteral("Conexão \"%1\" não está aberta.").arg(connectionName));
    prepareConnection(db);
    {
        QMutexLocker lock(&state().mutex);
        state().adopted = connectionName;
        state().adoptingThread = QThread::currentThread();
    }
    if (policy == AfterConnectPolicy::Run)
        runAfterConnect(connectionName);
}

// Forgets the adoption without closing the connection, which still belongs to whoever opened it.
void DatabaseSession::release()
{
    QMutexLocker lock(&state().mutex);
    state().adopted.clear();
    state().adoptingThread = nullptr;
}

QString DatabaseSession::adoptedConnection() const
{
    QMutexLocker lock(&state().mutex);
    return state().adopted;
}

void DatabaseSession::setAfterConnect(AfterConnect handler)
{
    QMutexLocker lock(&state().mutex);
    state().afterConnect = std::move(handler);
}

void DatabaseSession::runAfterConnect(const QString &connectionName) const
{
    AfterConnect handler;
    {
        QMutexLocker lock(&state().mutex);
        // The handler is copied under the lock and called outside it: it may use this session, and
        // the mutex is not recursive.
        handler = state().afterConnect;
    }
    if (handler)
        handler(connectionName);
}

// Turns a name into that of the connection the calling thread must use. Names other than the
// default alias pass unchanged. On a worker thread this may open a clone and so may throw.
QString DatabaseSession::resolve(const QString &name)
{
    if (!isDefaultAlias(name))
        return name;
    QString adopted;
    bool ownThread = false;
    {
        QMutexLocker lock(&state().mutex);
        adopted = state().adopted;
        ownThread = state().adoptingThread == QThread::currentThread();
    }
    if (adopted.isEmpty()) {
        // No host connection adopted: a Qt connection literally named so serves (tools, tests).
        return QSqlDatabase::contains(name) ? name : defaultAlias();
    }
    // A Qt connection may be used only in the thread that owns it, so the adopted one is handed to
    // no other.
    if (ownThread)
        return adopted;
    if (!threadClones.hasLocalData())
        threadClones.setLocalData(new ThreadClones);
    return threadClones.localData()->cloneOf(adopted);
}

// Null tells the caller to prepare the statement itself: statements are kept on this thread's
// clones only, not on the adopted connection or on one named directly.
QSqlQuery *DatabaseSession::preparedStatement(const QString &name, const QString &sql)
{
    const QString resolved = resolve(name);
    if (!threadClones.hasLocalData() || !threadClones.localData()->isClone(resolved))
        return nullptr;
    return threadClones.localData()->prepared(resolved, sql);
}

QSqlDatabase DatabaseSession::database(const QString &name)
{
    const QString resolved = resolve(name);
    // Passing false keeps Qt from opening the connection by itself, which would skip the set-up
    // and the counting below.
    QSqlDatabase db = QSqlDatabase::database(resolved, false);
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("Banco de dados \"%1\" não encontrado.").arg(name));
    if (!db.isOpen()) {
        // A new session would run the rest of the transaction without its first part, so the
        // caller gets an error until endTransaction has been called.
        if (inTransaction(resolved))
            throw DatabaseError(lostInTransactionMessage());
        // Closed when its server went away: the same connection, opened again.
        if (!db.open()) {
            noteReopened(resolved, false, openError(db));
            throw DatabaseError(QStringLiteral("Banco de dados \"%1\" não está conectado.").arg(name) + QLatin1Char(' ')
                                + db.lastError().text().trimmed());
        }
        countLogin(resolved);
        try {
            prepareConnection(db);
            runAfterConnect(resolved);
        } catch (...) {
            // Left open, a half-prepared connection would pass as ready at the next call; closed,
            // it goes through the whole set-up again.
            db.close();
            throw;
        }
        noteReopened(resolved, true);
    }
    return db;
}

// Identifies the server session behind a name. database() comes first because it may reconnect and
// raise the count: a connection marked with 1 opening has 2 after one reopening, so the two marks
// differ.
SessionMark DatabaseSession::currentSession(const QString &name)
{
    const QString connection = database(name).connectionName();
    return SessionMark{connection, openings(connection)};
}

// Counts per thread, so begin and end must be called on the same thread. Two begins and one end
// leave a count of 1, and the connection is still in a transaction.
void DatabaseSession::beginTransaction(const QString &connectionName)
{
    ++transactionsInProgress[connectionName];
}

void DatabaseSession::endTransaction(const QString &connectionName)
{
    const auto it = transactionsInProgress.find(connectionName);
    // An end without a begin does nothing, and the entry is removed at zero because inTransaction
    // only looks whether it exists.
    if (it != transactionsInProgress.end() && --*it <= 0)
        transactionsInProgress.erase(it);
}

bool DatabaseSession::inTransaction(const QString &connectionName) const
{
    return transactionsInProgress.contains(connectionName);
}

QString DatabaseSession::lostInTransactionMessage()
{
    return QStringLiteral("A conexão com o banco de dados caiu durante a transação: nada dela foi gravado");
}

void DatabaseSession::countStatements(const QString &connectionName, int statements)
{
    SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    s.statementsByConnection[connectionName] += statements;
    s.statements += statements;
}

// Call it after each successful opening; the count per connection is what currentSession uses to
// tell sessions apart.
void DatabaseSession::countLogin(const QString &connectionName)
{
    SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    ++s.logins;
    ++s.openingsByConnection[connectionName];
}

qint64 DatabaseSession::openings(const QString &connectionName) const
{
    const SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    return s.openingsByConnection.value(connectionName);
}

qint64 DatabaseSession::statementsSent(const QString &connectionName) const
{
    const SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    return s.statementsByConnection.value(connectionName);
}

qint64 DatabaseSession::statementsSent() const
{
    const SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    return s.statements;
}

qint64 DatabaseSession::logins() const
{
    const SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    return s.logins;
}

void DatabaseSession::setStatementObserver(StatementObserver observer)
{
    SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    s.observer = std::move(observer);
}

bool DatabaseSession::observingStatements() const
{
    const SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    return bool(s.observer);
}

// The observer runs outside the lock, so it may call the session's counters; it can also be called
// from several threads at once.
void DatabaseSession::observeStatement(const StatementRun &run) const
{
    StatementObserver observer;
    {
        const SessionState &s = state();
        QMutexLocker lock(&s.countMutex);
        observer = s.observer;
    }
    if (observer)
        observer(run);
}

// Drops the counts of a removed clone, so that the tables do not grow with every thread; the
// overall totals keep its share.
void DatabaseSession::forgetConnection(const QString &connectionName)
{
    SessionState &s = state();
    QMutexLocker lock(&s.countMutex);
    s.statementsByConnection.remove(connectionName);
    s.openingsByConnection.remove(connectionName);
}

// Closes a PostgreSQL connection whose error shows that the link is gone, so that the next lookup
// reconnects. The handle is passed by value but shares the connection, so closing it closes the
// caller's too.
void DatabaseSession::closeIfLost(QSqlDatabase db, const QSqlError &error)
{
    if (db.driverName() != QLatin1String("QPSQL") || !db.isOpen())
        return;
    // libpq reports a broken link without an SQLSTATE; the server's own farewell is a
    // connection exception (08…) or an operator intervention (57P01 to 57P03).
    const QString code = error.nativeErrorCode();
    // "08006" and "57P01" count as lost, while "23505" (a duplicate key) and "57014" (a cancelled
    // query) leave the session open.
    const bool lost = error.type() == QSqlError::ConnectionError || code.isEmpty() || code.startsWith(QLatin1String("08"))
        || code.startsWith(QLatin1String("57P"));
    if (lost) {
        noteLost(db.connectionName(), (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed());
        db.close();
    }
}

} // namespace prodauto::db
