// The host program as a line workstation runs it: kiosk start on a line, SIGTERM stops
// the station cleanly and the program exits 0; settings others may change or read refuse
// the start with the status the units do not restart on; run by systemd, it tells when it
// is ready, beats the watchdog from its event loop and stops beating when the loop hangs.

#include "platform/db/connection.h"
#include "platform/db/sqlquery.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <QElapsedTimer>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace prodauto;

namespace {

// systemd's side of the notification protocol: a datagram socket of the test's own, at an
// abstract address, whose messages are kept with the time they came.
class NotifySocket
{
public:
    NotifySocket()
        : m_name(QStringLiteral("@prodauto-test-notify-%1-%2").arg(::getpid()).arg(quintptr(this)).toUtf8())
    {
        m_clock.start();
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, m_name.constData() + 1, std::size_t(m_name.size() - 1));
        m_bound = m_fd >= 0
            && ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + m_name.size())) == 0;
    }
    ~NotifySocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isBound() const { return m_bound; }
    QString address() const { return QString::fromUtf8(m_name); }

    struct Message
    {
        QByteArray text;
        qint64 atMs;
    };
    // Takes what has come.
    const QList<Message> &read()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n < 0)
                break;
            m_messages << Message{QByteArray(buffer, int(n)), m_clock.elapsed()};
        }
        return m_messages;
    }
    int count(const QByteArray &line)
    {
        int n = 0;
        for (const Message &m : read())
            n += m.text.split('\n').contains(line) ? 1 : 0;
        return n;
    }
    // When the last message holding `line` came (-1: none).
    qint64 lastAt(const QByteArray &line)
    {
        qint64 at = -1;
        for (const Message &m : read()) {
            if (m.text.split('\n').contains(line))
                at = m.atMs;
        }
        return at;
    }
    qint64 now() const { return m_clock.elapsed(); }
    void clear()
    {
        read();
        m_messages.clear();
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_bound = false;
    QList<Message> m_messages;
    QElapsedTimer m_clock;
};

} // namespace

class TestHostProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    quint16 m_port = 0;

    QProcess *startHost(const QStringList &arguments, const QProcessEnvironment &extra = {}, QString data = {})
    {
        if (data.isEmpty())
            data = m_data.path();
        auto *host = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-DEMO"));
        env.insert(QStringLiteral("PRODAUTO_LOG_DIR"), m_data.filePath(QStringLiteral("log")));
        host->setProcessEnvironment(env);
        host->setProcessChannelMode(QProcess::MergedChannels);
        host->start(QStringLiteral(PRODAUTO_HOST_BINARY), QStringList{QStringLiteral("--sqlite"), data} + arguments);
        return host;
    }

    bool listening() const
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        return probe.waitForConnected(200);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // A free port for the demo's Torfresma line, where the station itself listens.
        {
            QTcpServer finder;
            QVERIFY(finder.listen(QHostAddress::LocalHost));
            m_port = finder.serverPort();
        }
        {
            QSqlDatabase db = db::openSqlite(m_data.path(), QStringLiteral("setup"));
            db::installSeed(db, QDate::currentDate());
            db::SqlQuery(QStringLiteral("setup"),
                         QStringLiteral("UPDATE kavro_pcp.linha_producao SET port_automatizacao = :porta "
                                        "WHERE id_linha_producao = 3"))
                .bind(QStringLiteral("porta"), m_port)
                .exec();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }

    void kioskStartAndStopOnSigterm()
    {
        QProcess *host = startHost({QStringLiteral("--line"), QStringLiteral("3")});
        QVERIFY(host->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(listening() || host->state() == QProcess::NotRunning, 30000);
        QVERIFY2(host->state() == QProcess::Running, host->readAll().constData());

        ::kill(pid_t(host->processId()), SIGTERM);
        QVERIFY(host->waitForFinished(30000));
        const QByteArray output = host->readAll();
        QCOMPARE(host->exitStatus(), QProcess::NormalExit);
        QVERIFY2(host->exitCode() == 0, output.constData());
        QVERIFY(!listening());
    }

    void unsafeSettingsRefuseTheStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("settings writable by the group") << "station.ini" << QByteArray("[station]\nlanguage=1\n") << 0660
                                                        << "may be changed by other users than its owner: chmod go-w";
        QTest::newRow("password in an environment file all may read")
            << "station.env" << QByteArray("PRODAUTO_DB_PASSWORD=s3cret\n") << 0644
            << "holds a password and every user may read it: chmod o-r";
    }
    void unsafeSettingsRefuseTheStart()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString settings = folder.filePath(QStringLiteral("station.ini"));
        for (const QString &name : {settings, folder.filePath(file)}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
            if (name.endsWith(file))
                f.write(text);
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0640), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath(file)).constData(), mode_t(mode)), 0);

        QProcess *host = startHost({QStringLiteral("--settings"), settings, QStringLiteral("--line"), QStringLiteral("3")});
        QVERIFY(host->waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(host->readAll());
        // The units' RestartPreventExitStatus.
        QCOMPARE(host->exitCode(), 78);
        QVERIFY2(output.contains(folder.filePath(file)) && output.contains(reason), qPrintable(output));
        QVERIFY(!output.contains(QStringLiteral("s3cret")));
        QVERIFY(!listening());
    }

    // SIGTERM while a controller floods the line: the station stops and the program exits
    // cleanly, with every message it took journaled once.
    void stopDuringAFlood()
    {
        QProcess *host = startHost({QStringLiteral("--line"), QStringLiteral("3")});
        QVERIFY(host->waitForStarted());
        QTcpSocket controller;
        const auto connected = [&] {
            controller.abort();
            controller.connectToHost(QHostAddress::LocalHost, m_port);
            return controller.waitForConnected(200);
        };
        QTRY_VERIFY_WITH_TIMEOUT(host->state() == QProcess::NotRunning || connected(), 30000);
        QVERIFY2(host->state() == QProcess::Running, host->readAll().constData());

        // Pre-labels the plant never made, far more than the station answers in a while.
        QByteArray flood;
        for (int i = 0; i < 3000; ++i)
            flood += QStringLiteral("000010310%1R1008%12600g\r\n").arg(8000000 + i, 10, 10, QLatin1Char('0')).toLatin1();
        controller.write(flood);
        QByteArray answers;
        QTRY_VERIFY_WITH_TIMEOUT((answers += controller.readAll(), answers.count("400: ") >= 20), 60000);

        ::kill(pid_t(host->processId()), SIGTERM);
        QVERIFY2(host->waitForFinished(15000), "the station did not stop within 15 s of SIGTERM during a flood");
        const QByteArray output = host->readAll();
        QCOMPARE(host->exitStatus(), QProcess::NormalExit);
        QVERIFY2(host->exitCode() == 0, output.constData());
        answers += controller.readAll();

        {
            QSqlDatabase db = db::openSqlite(m_data.path(), QStringLiteral("check"));
            db::SqlQuery rows(QStringLiteral("check"),
                              QStringLiteral("SELECT COUNT(*) AS n, COUNT(DISTINCT string_plc) AS distintas "
                                             "FROM kavro_pcp.producao_automatica WHERE string_plc LIKE '00001031000080%'"));
            rows.exec();
            const qint64 journaled = rows.toInt(QStringLiteral("n"));
            QCOMPARE(rows.toInt(QStringLiteral("distintas")), journaled);
            QVERIFY(journaled >= answers.count("400: "));
            QVERIFY2(journaled < 3000, "every message was taken before the stop");
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    // The unit's side of Type=notify with a watchdog: READY once the line runs, with the
    // state line as status; WATCHDOG every half interval; none once the event loop hangs
    // (the test hook), so systemd kills it and starts it again; STOPPING on SIGTERM.
    void watchdogMissedWhenTheLoopHangs()
    {
        NotifySocket systemd;
        QVERIFY(systemd.isBound());
        constexpr qint64 IntervalMs = 2000;
        QProcessEnvironment env;
        env.insert(QStringLiteral("NOTIFY_SOCKET"), systemd.address());
        env.insert(QStringLiteral("WATCHDOG_USEC"), QString::number(IntervalMs * 1000));
        env.insert(QStringLiteral("PRODAUTO_TEST_HANG_MS"), QStringLiteral("4000"));
        QProcess *host = startHost({QStringLiteral("--line"), QStringLiteral("3")}, env);
        QVERIFY(host->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(systemd.count("READY=1") == 1 || host->state() == QProcess::NotRunning, 30000);
        QVERIFY2(host->state() == QProcess::Running, host->readAll().constData());
        QVERIFY(listening());
        const QByteArray first = systemd.read().constFirst().text;
        QVERIFY2(first.startsWith("READY=1\nSTATUS=") && first.size() > 16, first.constData());

        // Beats while the loop runs, then none for three intervals while the process lives on.
        QTRY_VERIFY_WITH_TIMEOUT(systemd.count("WATCHDOG=1") >= 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(systemd.now() - systemd.lastAt("WATCHDOG=1") > 3 * IntervalMs, 30000);
        QCOMPARE(host->state(), QProcess::Running);

        // systemd's answer to a missed watchdog: the process killed and started again.
        ::kill(pid_t(host->processId()), SIGKILL);
        QVERIFY(host->waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!listening(), 10000);
        systemd.clear();
        env.remove(QStringLiteral("PRODAUTO_TEST_HANG_MS"));
        QProcess *again = startHost({QStringLiteral("--line"), QStringLiteral("3")}, env);
        QTRY_VERIFY_WITH_TIMEOUT(systemd.count("READY=1") == 1 || again->state() == QProcess::NotRunning, 30000);
        QVERIFY2(again->state() == QProcess::Running, again->readAll().constData());
        QTRY_VERIFY_WITH_TIMEOUT(systemd.count("WATCHDOG=1") >= 2, 20000);

        ::kill(pid_t(again->processId()), SIGTERM);
        QVERIFY(again->waitForFinished(30000));
        QCOMPARE(again->exitCode(), 0);
        QCOMPARE(systemd.count("STOPPING=1"), 1);
    }

    // A start that cannot be made says why: a line that is not the user's, or a list of
    // lines that could not be read (the database away as the screen opened).
    void refusedStartSaysWhy_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("unknown line") << false << 4242 << QByteArray("não está na lista de linhas automatizadas do usuário");
        QTest::newRow("list unreadable") << true << 3 << QByteArray("não pôde ser lida do banco de dados");
    }

    void refusedStartSaysWhy()
    {
        QFETCH(bool, unreadable);
        QFETCH(int, line);
        QFETCH(QByteArray, reason);
        QTemporaryDir broken;
        QString data;
        if (unreadable) {
            QVERIFY(broken.isValid());
            for (const QString &file : QDir(m_data.path()).entryList({QStringLiteral("*.db")}, QDir::Files))
                QVERIFY(QFile::copy(m_data.filePath(file), broken.filePath(file)));
            QSqlDatabase db = db::openSqlite(broken.path(), QStringLiteral("broken"));
            db::SqlQuery(QStringLiteral("broken"),
                         QStringLiteral("ALTER TABLE kavro_pcp.usuario_linha_producao RENAME TO usuario_linha_sumida"))
                .exec();
            db.close();
            QSqlDatabase::removeDatabase(QStringLiteral("broken"));
            data = broken.path();
        }
        QProcess *host = startHost({QStringLiteral("--line"), QString::number(line)}, {}, data);
        QVERIFY(host->waitForFinished(30000));
        QCOMPARE(host->exitCode(), 1);
        const QByteArray output = host->readAll();
        const QByteArray refused = "line " + QByteArray::number(line) + " cannot be started on this workstation: ";
        QVERIFY2(output.contains(refused),
                 output.constData());
        QVERIFY2(output.contains(reason), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestHostProgram)
#include "tst_hostprogram.moc"
