// The conveyor's OPC client library with the session's security, against the simulated
// controller's server over the loopback: every policy in Sign and SignAndEncrypt with a
// user, a package read through the tag handshake; and the connections it must refuse
// (a server not trusted, with its thumbprint; a wrong password; a station the server does
// not trust; a security the server does not offer, None included).

#include "platform/opc/wtclientlibrary.h"
#include "tests/support/opccertificates.h"
#include "tools/sim/asuansimulator.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>

using namespace prodauto;

namespace {

// Port 0 lets the system pick a free one. The probe closes on return, which frees the port for the
// simulator but reserves nothing, so callers pass the number straight to listen(). Should the
// probe fail to listen, the result is 0.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A logger that drops each message, keeping the simulator's talk out of the test output.
sim::Logger quiet()
{
    return [](const QString &) {};
}

// Owns the bytes that the library's C structure only points to. The defaults are the strongest
// mode and a policy the simulator offers, so a test sets just what it varies.
struct Security
{
    int mode = WT_SECURITY_SIGN_AND_ENCRYPT;
    QByteArray policy = "Basic256Sha256";
    QByteArray certificate;
    QByteArray key;
    QByteArray trustFolder;
    QByteArray user;
    QByteArray password;

    // The pointers lead into this object's own byte arrays: the result is good only while this
    // Security lives and its members stay unchanged. A member left empty becomes an empty string,
    // not a null pointer.
    WTSecurity forLibrary() const
    {
        return WTSecurity{mode,          policy.constData(),      certificate.constData(), key.constData(),
                          trustFolder.constData(), user.constData(), password.constData()};
    }
};

} // namespace

// The certificates are made once and shared by all tests, while each test starts its own simulator
// on its own port and so cannot be disturbed by a session of another.
class TestOpcSecurity : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<const opc::WTClientLibrary> m_lib;
    test::OpcCertificate m_server;
    test::OpcCertificate m_station;
    // A valid certificate that the normal settings of both sides leave out; the refusal rows put
    // it where the right one belongs.
    test::OpcCertificate m_stranger;

    // Makes a folder holding copies of the given certificates. QFile::copy does not overwrite, so
    // a second call with the same name keeps what is there: harmless for the same certificate, but
    // different contents need a different folder name.
    QString folder(const QString &name, const QStringList &certificates = {})
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        for (const QString &c : certificates)
            QFile::copy(c, QDir(path).filePath(QFileInfo(c).fileName()));
        return path;
    }

    // The station's side: its certificate, the server's trusted, the user "estacao".
    Security stationSecurity()
    {
        // Mode and policy stay at their defaults. The user and password must match those in
        // serverSecurity(), or every connection meant to succeed is refused.
        Security s;
        s.certificate = m_station.certificate.toUtf8();
        s.key = m_station.privateKey.toUtf8();
        s.trustFolder = folder(QStringLiteral("trusted"), {m_server.certificate}).toUtf8();
        s.user = "estacao";
        s.password = "correta";
        return s;
    }

    // A server with security that trusts the station and lets "estacao" in.
    sim::AsuanSecurity serverSecurity()
    {
        sim::AsuanSecurity s;
        s.certificateFile = m_server.certificate;
        s.privateKeyFile = m_server.privateKey;
        s.trusted = {m_station.certificate};
        s.user = QStringLiteral("estacao");
        s.password = QStringLiteral("correta");
        return s;
    }

    // Connects; the handle, or -1 with the reason.
    int32_t connect(const sim::AsuanSimulator &server, const Security &security, QString *reason = nullptr)
    {
        // The structure borrows from the caller's Security, which outlives the call. The text
        // buffer starts zeroed, so the reason is an empty string when the library writes nothing.
        const WTSecurity wt = security.forLibrary();
        char text[1024] = {};
        const int32_t handle =
            m_lib->ConnectOPCSecure("", server.endpoint().toUtf8().constData(), &wt, text, sizeof text);
        if (reason)
            *reason = QString::fromUtf8(text);
        return handle;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without the temporary folder there is nowhere for the keys and trust folders; a failure
        // here makes Qt Test skip the test functions.
        QVERIFY(m_dir.isValid());
        m_lib = opc::WTClientLibrary::load(QDir(QStringLiteral(PRODAUTO_WTCLIENT_DIR)).filePath(QStringLiteral("libWTClient.so")));
        // The function is held as a pointer, and each test connects through it, so its presence is
        // checked once before anything calls it.
        QVERIFY(m_lib->ConnectOPCSecure);
        const QString certs = m_dir.filePath(QStringLiteral("certs"));
        m_server = test::makeOpcCertificate(certs, QStringLiteral("server"), QStringLiteral("urn:prodauto:sim:conveyor"));
        m_station = test::makeOpcCertificate(certs, QStringLiteral("station"), QStringLiteral("urn:prodauto:station"));
        // Carries the same application URI as the server, so that a refusal of the one in place of
        // the other rests on the certificate itself and not on the name.
        m_stranger = test::makeOpcCertificate(certs, QStringLiteral("stranger"), QStringLiteral("urn:prodauto:sim:conveyor"));
        QVERIFY2(m_server.error.isEmpty() && m_station.error.isEmpty() && m_stranger.error.isEmpty(),
                 qPrintable(m_server.error + m_station.error + m_stranger.error));
    }

    void policiesAndModes_data()
    {
        // Three policies in two modes give six rows. The mode is cast to int to match the column's
        // type, which QFETCH requires.
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<int>("mode");
        for (const char *policy : {"Basic256Sha256", "Aes128_Sha256_RsaOaep", "Aes256_Sha256_RsaPss"}) {
            QTest::addRow("%s Sign", policy) << QByteArray(policy) << int(WT_SECURITY_SIGN);
            QTest::addRow("%s SignAndEncrypt", policy) << QByteArray(policy) << int(WT_SECURITY_SIGN_AND_ENCRYPT);
        }
    }

    // The session opens with the user, and a package of 32 character tags is read after
    // the identifier, the handshake written back.
    void policiesAndModes()
    {
        QFETCH(QByteArray, policy);
        QFETCH(int, mode);
        const sim::AsuanTags tags;
        sim::AsuanSimulator server(tags, quiet());
        // Security is set before listen(), so the server never accepts a connection without it.
        server.setSecurity(serverSecurity());
        server.setPause(0);
        QVERIFY2(server.listen(freePort()), qPrintable(server.errorString()));
        Security security = stationSecurity();
        security.policy = policy;
        security.mode = mode;
        QString reason;
        const int32_t c = connect(server, security, &reason);
        QVERIFY2(c > 0, qPrintable(reason));

        // Rate and dead band are passed by address, hence the variables.
        int32_t rate = 0;
        float deadBand = 0;
        const int32_t group = m_lib->AddOPCGroup(c, "", &rate, &deadBand);
        const int32_t handshake = m_lib->AddOPCItem(c, group, tags.handshake.toUtf8().constData());
        const int32_t ident = m_lib->AddOPCItem(c, group, tags.identifier.toUtf8().constData());
        // One item for each character, from index 0 to 31. A single WT_E_ITEM in the list means a
        // tag was not found, and the check below stops before anything is read.
        QList<int32_t> data;
        for (int i = 0; i < 32; ++i)
            data << m_lib->AddOPCItem(c, group, QStringLiteral("%1[%2]").arg(tags.data).arg(i).toUtf8().constData());
        QVERIFY(handshake > 0 && ident > 0 && !data.contains(WT_E_ITEM));

        // 31 characters for 32 tags, so one tag is left over and must add nothing to the text
        // read.
        const QString package = QStringLiteral("0000202150007005001R1003%15000g");
        sim::Step step;
        step.text = package;
        server.play({step});
        // The structure is zeroed first and the value goes in as text; the values written here are
        // a single character, so the copy stays within the buffer.
        const auto write = [&](int32_t item, const char *value) {
            WTVariant v{};
            v.kind = WT_TEXT;
            std::strcpy(v.text, value);
            return m_lib->WriteOPCItem(c, group, item, &v, 0);
        };
        // A failed read gives "?". That never equals the awaited "1", so polling goes on, and as a
        // number it is 0, so a character that could not be read goes missing and the comparison of
        // the package fails.
        const auto read = [&](int32_t item) {
            WTVariant v{};
            int32_t quality = 0;
            return m_lib->ReadOPCItem(c, group, item, &v, nullptr, &quality) == WT_OK ? QString::fromUtf8(v.text)
                                                                                      : QStringLiteral("?");
        };
        // The order is the protocol: the handshake is raised first, the identifier's "1" then says
        // that the data is in place, and only after that are the characters read. Reading earlier
        // could mix in tags not yet filled.
        QCOMPARE(write(handshake, "1"), WT_OK);
        QTRY_COMPARE_WITH_TIMEOUT(read(ident), QStringLiteral("1"), 10000);
        QString taken;
        for (int32_t item : data) {
            // Each tag holds a character's code as decimal text: "82" becomes R. The character 0
            // has code 48, so skipping codes of 0 loses none of the package's zeros.
            const int code = read(item).toInt();
            if (code > 0)
                taken += QChar(code);
        }
        QCOMPARE(taken, package);
        // Both tags go back to "0" once the text is complete; the simulator then counts the
        // package as taken, which is awaited because it happens on the server's side.
        QCOMPARE(write(handshake, "0"), WT_OK);
        QCOMPARE(write(ident, "0"), WT_OK);
        QTRY_COMPARE_WITH_TIMEOUT(server.taken(), 1, 10000);
        QCOMPARE(m_lib->DisconnectOPC(c), WT_OK);
    }

    void refused_data()
    {
        // The fault is a key that refused() turns into changed settings; the row's title is only
        // for the report. A new row needs its key handled there too, or it connects with settings
        // that work.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("expected");  // in the reason; "<thumbprint>": the server's
        QTest::newRow("server not trusted") << "other trusted" << QStringList{"<thumbprint>"};
        QTest::newRow("empty trust folder") << "empty trust" << QStringList{"<thumbprint>"};
        // A wrong password and an unknown user expect the same sentence: the reason does not tell
        // which of the two was at fault.
        QTest::newRow("wrong password") << "wrong password" << QStringList{"recusou o usuário ou a senha"};
        QTest::newRow("unknown user") << "unknown user" << QStringList{"recusou o usuário ou a senha"};
        QTest::newRow("station not trusted by the server") << "station untrusted" << QStringList{"recusou o certificado da estação"};
        QTest::newRow("None asked of a secure server") << "ask none" << QStringList{"não oferece None"};
        // Both parts must appear: what was asked for, and what the server offers instead.
        QTest::newRow("security asked of a server without") << "server none"
                                                             << QStringList{"não oferece Basic256Sha256 SignAndEncrypt", "(oferece: None)"};
        QTest::newRow("user without security") << "user over none" << QStringList{"não são enviados sem segurança"};
        QTest::newRow("unknown policy") << "bad policy" << QStringList{"política de segurança OPC UA desconhecida"};
        QTest::newRow("encrypted key") << "encrypted key" << QStringList{"não pode ser lida"};
    }

    void refused()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, expected);
        sim::AsuanSimulator server(sim::AsuanTags(), quiet());
        // Starts from the two sides that do connect in policiesAndModes() and spoils what the row
        // names, so the refusal has a known cause.
        sim::AsuanSecurity served = serverSecurity();
        Security security = stationSecurity();
        if (fault == QLatin1String("other trusted"))
            security.trustFolder = folder(QStringLiteral("others"), {m_stranger.certificate}).toUtf8();
        else if (fault == QLatin1String("empty trust"))
            security.trustFolder = folder(QStringLiteral("empty")).toUtf8();
        else if (fault == QLatin1String("wrong password"))
            security.password = "errada";
        else if (fault == QLatin1String("unknown user"))
            security.user = "outro";
        else if (fault == QLatin1String("station untrusted"))
            served.trusted = {m_stranger.certificate};
        else if (fault == QLatin1String("ask none") || fault == QLatin1String("user over none"))
            security.mode = WT_SECURITY_NONE;
        else if (fault == QLatin1String("server none"))
            served = sim::AsuanSecurity();
        else if (fault == QLatin1String("bad policy"))
            security.policy = "Basic128Rsa15";
        // Two rows ask for mode None. Here the user is dropped, so the reason must be that the
        // server does not offer None; the other row keeps the user and must be told that
        // credentials are not sent without security, although this server offers no None either.
        if (fault == QLatin1String("ask none"))
            security.user.clear();
        // The station's own key is written again under a passphrase. Nothing passes that
        // passphrase to the library, so the key is the right one and still cannot be read.
        if (fault == QLatin1String("encrypted key")) {
            QProcess openssl;
            const QString encrypted = m_dir.filePath(QStringLiteral("encrypted.key"));
            openssl.start(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), m_station.privateKey,
                                                      QStringLiteral("-aes256"), QStringLiteral("-passout"),
                                                      QStringLiteral("pass:segredo"), QStringLiteral("-out"), encrypted});
            // openssl has to be on the path: if it cannot be started, waitForFinished returns
            // false and the test fails here, not later with a misleading reason.
            QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
            security.key = encrypted.toUtf8();
        }
        server.setSecurity(served);
        QVERIFY2(server.listen(freePort()), qPrintable(server.errorString()));

        QString reason;
        QCOMPARE(connect(server, security, &reason), -1);
        // The certificates are made anew on each run, so the row holds a marker and the real
        // thumbprint is worked out here.
        if (expected == QStringList{QStringLiteral("<thumbprint>")}) {
            const QString thumbprint = test::opcThumbprint(m_server.certificate);
            // Checked before the search, because an empty thumbprint would be found in any text.
            QCOMPARE(thumbprint.size(), 40);
            QVERIFY2(reason.contains(thumbprint), qPrintable(reason));
            // The reason must also name the trust folder in use, so that whoever reads it knows
            // where the server's certificate is missing.
            QVERIFY2(reason.contains(QString::fromUtf8(security.trustFolder)), qPrintable(reason));
        } else {
            for (const QString &part : expected)
                QVERIFY2(reason.contains(part), qPrintable(reason));
        }
        // Neither the right nor the wrong password may turn up in a reason, since such texts end
        // up on screens and in logs.
        QVERIFY2(!reason.contains(QStringLiteral("correta")) && !reason.contains(QStringLiteral("errada")),
                 qPrintable(reason));
    }

    // Without security on both sides the session opens, as ConnectOPC always did.
    void noneWhenBothSidesSaySo()
    {
        // setSecurity() is not called, so the simulator runs as it does by default.
        sim::AsuanSimulator server(sim::AsuanTags(), quiet());
        QVERIFY(server.listen(freePort()));
        // The user stays empty as well; a user sent over None would be refused, as the row "user
        // without security" shows.
        Security none;
        none.mode = WT_SECURITY_NONE;
        const int32_t c = connect(server, none);
        QVERIFY(c > 0);
        QCOMPARE(m_lib->DisconnectOPC(c), WT_OK);
        // The older entry point is tried against the same server, after the first session has been
        // closed.
        const int32_t plain = m_lib->ConnectOPC("", server.endpoint().toUtf8().constData(), 1);
        QVERIFY(plain > 0);
        QCOMPARE(m_lib->DisconnectOPC(plain), WT_OK);
    }
};

QTEST_GUILESS_MAIN(TestOpcSecurity)
#include "tst_opcsecurity.moc"
