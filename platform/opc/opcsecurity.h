#pragma once

#include "wtclient.h"

#include <QByteArray>
#include <QString>

namespace prodauto::opc {

// The security of the station's OPC UA sessions, from the settings file's [opc] section:
//
//   security_mode     SignAndEncrypt (default), Sign, or None (no security: only when set)
//   security_policy   Basic256Sha256 (default), Aes128_Sha256_RsaOaep, Aes256_Sha256_RsaPss
//   certificate       the station's application certificate (opc/station.der)
//   private_key       its private key, which others may not read (opc/station.key)
//   trust_folder      the server certificates trusted, one a file (opc/trusted); a folder
//                     others may write into is refused
//   user, password    a user for the session (anonymous without); the password may come
//                     from PRODAUTO_OPC_PASSWORD instead
//
// Relative file names are taken from the settings file's folder.
struct OpcSecurity
{
    int mode = WT_SECURITY_SIGN_AND_ENCRYPT;
    QString policy = QStringLiteral("Basic256Sha256");
    QString certificateFile;
    QString privateKeyFile;
    QString trustFolder;
    QString user;
    QString password;
    // Why the settings cannot be used (an unknown mode, a key others may read, a trust
    // folder others may write, no certificate where no security mode was chosen); empty
    // when they can.
    QString problem;

    static OpcSecurity fromSettings();
    // The settings in the library's form; valid while this object and `storage` live.
    WTSecurity forLibrary(QByteArray (&storage)[6]) const;
};

} // namespace prodauto::opc
