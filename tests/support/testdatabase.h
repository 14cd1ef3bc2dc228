#pragma once

#include "platform/db/dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace prodauto::test {

// The engine a database test runs on, chosen by CTest through PRODAUTO_TEST_ENGINE
// ("sqlite" or "postgresql"); each database suite is registered once per engine.
db::Engine testEngine();
QString engineName();

// A fresh ERP database for one test, open under a connection name of its own and
// adopted as "Data_Base" for the calling thread. SQLite: a new data folder. PostgreSQL:
// a new database cloned from the template the test server prepared. Dropped afterwards.
// With PRODAUTO_TEST_PGLOGIN=station (CTest's "postgresql-station" runs) the connection is
// a station's own login, made by `prodauto-db station-account` with every line of the
// database, holding only the station's role; the test's own set-up (exec) still runs as
// the server's administrator.
class TestDatabase
{
public:
    enum class Content { Schema, Demo };
    explicit TestDatabase(Content content = Content::Schema);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;
    db::Engine engine() const { return m_engine; }

    // Opens one more, independent connection to the same database (another station).
    QSqlDatabase openAnother(const QString &connectionName) const;
    // Runs statements directly (set-up of a test's rows, as the administrator); throws on failure.
    void exec(const QString &script) const;
    // The connection the test's own set-up statements run on: the administrator's in a
    // station run, else the test's connection.
    QString setupConnectionName() const { return m_adminConnectionName.isEmpty() ? m_connectionName : m_adminConnectionName; }
    // Whether the connection is a station login (see above).
    bool asStation() const { return !m_stationLogin.isEmpty(); }

    // PostgreSQL: ends the server session of the calling thread's "Data_Base" from another
    // connection, as an administrator would (pg_terminate_backend), and waits until the
    // server has let it go. The connection itself learns of it at its next statement.
    static void endSessionFromOutside();

private:
    db::Engine m_engine;
    QString m_connectionName;
    QString m_pgDatabase;
    QString m_stationLogin;
    QString m_adminConnectionName;
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace prodauto::test
