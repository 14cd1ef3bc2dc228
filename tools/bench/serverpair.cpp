/*
 * Plays out a failover between two PostgreSQL servers on one machine by running the server's own
 * tools as child processes. ServerPair::of tells from the two data folders which server leads;
 * failOver then stops that one, promotes the other and rebuilds the stopped one as its follower.
 * The index of the leading node is the state these steps share: it flips at the promotion, so a
 * second failOver on the same object goes the other way.
 */
#include "serverpair.h"

#include "benchsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <unistd.h>

namespace prodauto::bench {

namespace {

QString serverBinaries()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers: as text, 9 would sort after 16 and the older server's tools would be
    // taken.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
}

// The name the standby reports to its primary, and the one the primary waits for.
const QString StandbyName = QStringLiteral("standby");

} // namespace

// The file holds the program followed by its quoted arguments. From postgres "-D" "/x/data" "-p"
// "5433" the cut at the first space drops the program and the pattern drops the folder pair, which
// leaves "-p" "5433" behind a space. A missing file gives an empty text, at which failOver gives
// up before it stops anything.
QString serverStartOptions(const QString &dataFolder)
{
    QFile opts(QDir(dataFolder).filePath(QStringLiteral("postmaster.opts")));
    if (!opts.open(QIODevice::ReadOnly))
        return {};
    QString options = QString::fromUtf8(opts.readAll()).trimmed();
    options = options.section(QLatin1Char(' '), 1);
    options.replace(QRegularExpression(QStringLiteral("\"-D\" \"[^\"]*\"")), QString());
    return options;
}

bool runServerTool(const QString &tool, const QStringList &arguments, int timeoutMs, QString *output)
{
    const QString program = serverBinaries() + QLatin1Char('/') + tool;
    QProcess p;
    // The owner may not read the folder this runs in.
    p.setWorkingDirectory(QStringLiteral("/"));
    // pg_ctl refuses to run as root, and the -- keeps runuser from taking the tool's options for
    // its own.
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    else
        p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return false;
    // Not waitForFinished: the controllers' answers are read meanwhile.
    waitUntil([&p] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::optional<ServerPair> ServerPair::of(const db::ConnectionSettings &settings)
{
    const QStringList hosts = settings.host.split(QLatin1Char(','));
    const QStringList ports = settings.ports.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (hosts.size() != 2)
        return std::nullopt;
    ServerPair pair;
    int standbys = 0;
    for (int i = 0; i < 2; ++i) {
        Node &node = pair.m_nodes[size_t(i)];
        node.socket = hosts.at(i).trimmed();
        node.port = ports.size() == 2 ? ports.at(i).toInt() : settings.port;
        if (!QFile::exists(QDir(node.data()).filePath(QStringLiteral("postmaster.opts"))))
            return std::nullopt;
        // standby.signal marks a server that runs as a standby, so the other one leads: found in
        // node 0, it makes m_primary 1. With the file in both folders or in neither, the count is
        // not 1 and there is no pair.
        if (QFile::exists(QDir(node.data()).filePath(QStringLiteral("standby.signal")))) {
            ++standbys;
            pair.m_primary = 1 - i;
        }
    }
    if (standbys != 1)
        return std::nullopt;
    return pair;
}

// -At prints the bare value without header or alignment, so waitFor can compare it as text. No
// value means that psql failed; a query without rows gives an empty text instead.
std::optional<QString> ServerPair::value(const Node &node, const QString &sql)
{
    QString result;
    if (!runServerTool(QStringLiteral("psql"),
                       {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                        QStringLiteral("-h"), node.socket, QStringLiteral("-p"), QString::number(node.port), QStringLiteral("-U"),
                        QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"), sql},
                       30000, &result))
        return std::nullopt;
    return result;
}

// A psql that fails gives no value, which equals no wanted text, so it is asked again until the
// time runs out.
bool ServerPair::waitFor(const Node &node, const QString &sql, const QString &wanted, int timeoutMs)
{
    return waitUntil([&] { return value(node, sql) == wanted; }, timeoutMs);
}

bool ServerPair::fail(const QString &what)
{
    m_error = what;
    return false;
}

bool ServerPair::failOver(int downMs)
{
    // Copies, so old and next keep their meaning when m_primary flips below.
    const Node old = m_nodes[size_t(m_primary)];
    const Node next = m_nodes[size_t(1 - m_primary)];
    const QString options = serverStartOptions(old.data());
    if (options.isEmpty())
        return fail(QStringLiteral("no start options of the server in %1").arg(old.data()));

    // Its machine dies: no checkpoint, its sessions cut, commits waiting for the standby
    // never told.
    if (!runServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), old.data(), QStringLiteral("-m"), QStringLiteral("immediate"),
                                                  QStringLiteral("-w"), QStringLiteral("stop")},
                       60000))
        return fail(QStringLiteral("the primary in %1 did not stop").arg(old.data()));
    waitUntil([] { return false; }, downMs);

    // The standby promoted, and running alone: with a synchronous standby named and none
    // following, every commit would wait.
    if (!runServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), next.data(), QStringLiteral("-w"), QStringLiteral("promote")}, 60000))
        return fail(QStringLiteral("the standby in %1 was not promoted").arg(next.data()));
    // Flipped as soon as the promotion succeeded, so that after a later failure primaryData()
    // still names the promoted server.
    m_primary = 1 - m_primary;
    // Two psql calls, because ALTER SYSTEM cannot run in a transaction block and psql sends
    // several statements of one -c as a single transaction.
    if (!value(next, QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"))
        || !value(next, QStringLiteral("SELECT pg_reload_conf()")))
        return fail(QStringLiteral("the new primary in %1 kept waiting for a standby").arg(next.data()));

    // The old primary never comes back as a primary: a new copy of the new one, following it.
    if (!QDir(old.data()).removeRecursively())
        return fail(QStringLiteral("the old primary's data folder %1 could not be removed").arg(old.data()));
    // -R writes standby.signal and the connection to the new primary into the copy. The
    // application name becomes part of that connection, and the queries below find the standby by
    // it. pg_basebackup takes only a missing or empty target, hence the removal above.
    if (!runServerTool(QStringLiteral("pg_basebackup"),
                       {QStringLiteral("-h"), next.socket, QStringLiteral("-p"), QString::number(next.port), QStringLiteral("-U"),
                        QStringLiteral("postgres"), QStringLiteral("-D"), old.data(), QStringLiteral("-R"), QStringLiteral("-X"),
                        QStringLiteral("stream"), QStringLiteral("-c"), QStringLiteral("fast"), QStringLiteral("-d"),
                        QStringLiteral("application_name=") + StandbyName},
                       600000))
        return fail(QStringLiteral("the old primary could not be copied anew from the new one into %1").arg(old.data()));
    // The copied folder brings the new primary's configuration, so what the old server got on its
    // command line is passed again. The log lies beside the data folder, where the next removal
    // does not reach it.
    if (!runServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), old.data(), QStringLiteral("-l"), old.socket + QStringLiteral("/server.log"),
                                                  QStringLiteral("-w"), QStringLiteral("-o"), options, QStringLiteral("start")},
                       120000))
        return fail(QStringLiteral("the new standby in %1 did not start").arg(old.data()));

    // Synchronous again once it follows: from here on nothing committed is lost at the next
    // failover.
    const QString state = QStringLiteral("SELECT sync_state FROM pg_stat_replication WHERE application_name = '%1'").arg(StandbyName);
    if (!waitFor(next, QStringLiteral("SELECT count(*) FROM pg_stat_replication WHERE application_name = '%1' AND state = 'streaming'")
                           .arg(StandbyName),
                 QStringLiteral("1"), 120000))
        return fail(QStringLiteral("the new standby in %1 does not follow").arg(old.data()));
    if (!value(next, QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '%1'").arg(StandbyName))
        || !value(next, QStringLiteral("SELECT pg_reload_conf()")) || !waitFor(next, state, QStringLiteral("sync"), 60000))
        return fail(QStringLiteral("the new standby in %1 does not follow synchronously").arg(old.data()));
    return true;
}

} // namespace prodauto::bench
