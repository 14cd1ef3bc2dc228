#pragma once

// OPC UA application certificates for the tests, made with the openssl command line the
// way commissioning makes them (README): a self-signed RSA certificate in DER with the
// application URI in its subject alternative name, and its PEM key of mode 0600.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace prodauto::test {

struct OpcCertificate
{
    QString certificate;  // DER
    QString privateKey;   // PEM
    QString error;        // why it could not be made
};

inline OpcCertificate makeOpcCertificate(const QString &folder, const QString &name, const QString &uri)
{
    OpcCertificate made;
    QDir().mkpath(folder);
    made.certificate = QDir(folder).filePath(name + QStringLiteral(".der"));
    made.privateKey = QDir(folder).filePath(name + QStringLiteral(".key"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-sha256"), QStringLiteral("-days"), QStringLiteral("30"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=URI:%1,DNS:localhost,IP:127.0.0.1").arg(uri), QStringLiteral("-addext"),
                   QStringLiteral("keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment,keyCertSign"),
                   QStringLiteral("-addext"), QStringLiteral("extendedKeyUsage=serverAuth,clientAuth"),
                   QStringLiteral("-keyout"), made.privateKey, QStringLiteral("-outform"), QStringLiteral("DER"),
                   QStringLiteral("-out"), made.certificate});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        made.error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAll());
    else
        QFile::setPermissions(made.privateKey, QFile::ReadOwner | QFile::WriteOwner);
    return made;
}

// The SHA-1 thumbprint of a DER certificate as openssl tells it, without the colons.
inline QString opcThumbprint(const QString &certificate)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-inform"), QStringLiteral("DER"),
                                              QStringLiteral("-in"), certificate, QStringLiteral("-noout"),
                                              QStringLiteral("-fingerprint"), QStringLiteral("-sha1")});
    openssl.waitForFinished(30000);
    const QString out = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
    return out.section(QLatin1Char('='), 1).remove(QLatin1Char(':')).toUpper();
}

} // namespace prodauto::test
