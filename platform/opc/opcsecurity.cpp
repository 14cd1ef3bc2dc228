/*
 * Turns the [opc] settings into the form ConnectOPCSecure takes. fromSettings resolves the file
 * names, user, password, mode and policy, then looks at the certificate, the key and the trust
 * folder, and leaves the first obstacle it meets as text in problem instead of raising. forLibrary
 * hands the result on as C strings that point into byte arrays the caller owns. It does not look
 * at problem, so a caller has to test that first.
 */
#include "opcsecurity.h"

#include "platform/places/stationplaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace prodauto::opc {

namespace {

// Trimmed, so that a setting of blanks counts as not set wherever the result is tested for empty.
QString settingText(const QString &key)
{
    return places::setting(QStringLiteral("opc/") + key).toString().trimmed();
}

QString fileSetting(const QDir &base, const QString &key, const QString &fallback)
{
    const QString value = settingText(key);
    // With the settings file in /etc/station, an empty value and the fallback opc/station.key give
    // /etc/station/opc/station.key. An absolute value stays as it is.
    return QDir::cleanPath(base.absoluteFilePath(value.isEmpty() ? fallback : value));
}

bool othersMayRead(const QString &path)
{
    struct stat st {};
    // Mode 0644 answers true and 0640 false: the group may read. A path that cannot be examined, a
    // missing one included, answers false.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IROTH);
}

// A folder whose files decide whom the station trusts: no one but its owner may add one.
bool othersMayWrite(const QString &path)
{
    struct stat st {};
    // The group counts here too: 0775 answers true, 0755 false.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH));
}

} // namespace

OpcSecurity OpcSecurity::fromSettings()
{
    OpcSecurity s;
    const QString settings = places::settingsFile();
    const QDir base = QFileInfo(settings).absoluteDir();
    s.certificateFile = fileSetting(base, QStringLiteral("certificate"), QStringLiteral("opc/station.der"));
    s.privateKeyFile = fileSetting(base, QStringLiteral("private_key"), QStringLiteral("opc/station.key"));
    s.trustFolder = fileSetting(base, QStringLiteral("trust_folder"), QStringLiteral("opc/trusted"));
    s.user = settingText(QStringLiteral("user"));
    // The variable wins as soon as it is set, even to an empty text. Unlike the user, the password
    // is not trimmed.
    s.password = qEnvironmentVariableIsSet("PRODAUTO_OPC_PASSWORD")
        ? qEnvironmentVariable("PRODAUTO_OPC_PASSWORD")
        : places::setting(QStringLiteral("opc/password")).toString();

    // An empty mode and SignAndEncrypt match no assignment below and keep the struct's default.
    const QString mode = settingText(QStringLiteral("security_mode"));
    if (mode.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        s.mode = WT_SECURITY_NONE;
    else if (mode.compare(QLatin1String("Sign"), Qt::CaseInsensitive) == 0)
        s.mode = WT_SECURITY_SIGN;
    else if (!mode.isEmpty() && mode.compare(QLatin1String("SignAndEncrypt"), Qt::CaseInsensitive) != 0)
        s.problem = QStringLiteral("[opc] security_mode=%1 desconhecido em %2 (SignAndEncrypt, Sign ou None)")
                        .arg(mode, settings);
    // The name is not checked here; policyUriOf refuses an unknown one at the connect.
    const QString policy = settingText(QStringLiteral("security_policy"));
    if (!policy.isEmpty())
        s.policy = policy;

    // Mode None uses none of these files, so they are not looked at.
    if (s.problem.isEmpty() && s.mode != WT_SECURITY_NONE) {
        if (mode.isEmpty() && !QFileInfo::exists(s.certificateFile))
            // A line set up before the sessions had security: it is not left without.
            s.problem = QStringLiteral("a conexão OPC UA exige segurança e a estação não tem certificado (%1): "
                                       "crie o certificado da estação e confie no do servidor, ou, para um "
                                       "servidor sem segurança, defina [opc] security_mode=None em %2")
                            .arg(s.certificateFile, settings);
        else if (othersMayRead(s.privateKeyFile))
            s.problem = QStringLiteral("a chave privada OPC UA %1 pode ser lida por qualquer usuário: chmod o-r %1 "
                                       "(por exemplo chmod 0640, dono root, grupo do usuário da estação)")
                            .arg(s.privateKeyFile);
        else if (othersMayWrite(s.trustFolder))
            s.problem = QStringLiteral("a pasta de certificados confiáveis OPC UA %1 pode ser alterada por outros "
                                       "usuários: chmod go-w %1")
                            .arg(s.trustFolder);
    }
    return s;
}

WTSecurity OpcSecurity::forLibrary(QByteArray (&storage)[6]) const
{
    // The slots are filled before a pointer is taken from them, since assigning to one again could
    // free the bytes that out points to.
    storage[0] = policy.toUtf8();
    storage[1] = QFile::encodeName(certificateFile);
    storage[2] = QFile::encodeName(privateKeyFile);
    storage[3] = QFile::encodeName(trustFolder);
    storage[4] = user.toUtf8();
    storage[5] = password.toUtf8();
    WTSecurity out{};
    out.mode = mode;
    out.policy = storage[0].constData();
    out.certificateFile = storage[1].constData();
    out.privateKeyFile = storage[2].constData();
    out.trustFolder = storage[3].constData();
    out.userName = storage[4].constData();
    out.password = storage[5].constData();
    return out;
}

} // namespace prodauto::opc
