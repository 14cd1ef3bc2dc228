#pragma once

// A PostgreSQL server of a suite's own (the shared test server is not stopped under the
// other suites), made by the test support script and stopped, started and promoted with
// pg_ctl as the script runs it: one server, or a primary with a synchronous standby.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtDebug>

#include <unistd.h>

namespace prodauto::test {

class OwnServer
{
public:
    // One server on `port`; with a standby port, a primary on `port` and its standby.
    explicit OwnServer(quint16 port, quint16 standbyPort = 0)
        : m_port(port)
        , m_standbyPort(standbyPort)
    {
    }
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;

    bool create()
    {
        // The server runs as "postgres" when the tests run as root: its folder must be
        // reachable for it, and its socket path short.
        if (!m_dir.isValid()
            || !QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
            return false;
        m_created = run(QStringLiteral(PRODAUTO_PGSERVER_SCRIPT), scriptArguments(isPair() ? "start-pair" : "start")
                                                                      << QStringLiteral(PRODAUTO_DBTOOL));
        return m_created;
    }
    ~OwnServer()
    {
        if (m_created)
            run(QStringLiteral(PRODAUTO_PGSERVER_SCRIPT), scriptArguments(isPair() ? "stop-pair" : "stop"));
    }

    bool isPair() const { return m_standbyPort != 0; }
    // The socket folders, and the ports.
    QString base() const { return m_dir.filePath(QStringLiteral("pg")); }
    QString standbyBase() const { return base() + QStringLiteral("/standby"); }
    quint16 port() const { return m_port; }
    quint16 standbyPort() const { return m_standbyPort; }

    // The primary stopped: "fast" as an administrator stops it, "immediate" as if its
    // machine died (no checkpoint, sessions cut).
    bool stop(const QString &mode = QStringLiteral("fast"))
    {
        return pgCtl(base(), {QStringLiteral("-m"), mode, QStringLiteral("-w"), QStringLiteral("stop")});
    }
    bool start()
    {
        return pgCtl(base(), {QStringLiteral("-l"), base() + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-o"),
                              QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off -c max_connections=200")
                                  .arg(base())
                                  .arg(m_port),
                              QStringLiteral("start")});
    }
    // The standby becomes the primary (it waits until it takes writes).
    bool promoteStandby() { return pgCtl(standbyBase(), {QStringLiteral("-w"), QStringLiteral("promote")}); }

private:
    QStringList scriptArguments(const char *action) const
    {
        QStringList arguments{QString::fromLatin1(action), base(), QString::number(m_port)};
        if (isPair())
            arguments << QString::number(m_standbyPort);
        return arguments;
    }

    static bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            qWarning() << program << arguments << "failed:" << process.readAllStandardOutput();
            return false;
        }
        return true;
    }

    static bool pgCtl(const QString &base, QStringList arguments)
    {
        const QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (bins.isEmpty())
            return false;
        const QString pgctl = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(bins.constLast());
        arguments.prepend(base + QStringLiteral("/data"));
        arguments.prepend(QStringLiteral("-D"));
        // The script runs the server as "postgres" when the tests run as root.
        if (geteuid() == 0)
            return run(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), pgctl} + arguments);
        return run(pgctl, arguments);
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/prodauto-pgown-XXXXXX")};
    quint16 m_port = 0;
    quint16 m_standbyPort = 0;
    bool m_created = false;
};

} // namespace prodauto::test
