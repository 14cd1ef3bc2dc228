/*
 * Turns a library path into a table of function pointers that the whole process shares. A static
 * map, guarded by a mutex, holds one table per absolute path: the first request loads the file and
 * resolves its names, later ones get the same table. A table enters the map only once its required
 * names have resolved, so after a failure the next call tries again.
 */
#include "wtclientlibrary.h"

#include "common/apperror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace prodauto::opc {

namespace {

template<typename Function>
void resolve(QLibrary &library, const char *name, Function &target)
{
    // The cast checks nothing: the field's declared type must match the function the library
    // exports.
    target = reinterpret_cast<Function>(library.resolve(name));
    if (!target)
        throw AppError(library.errorString());
}

} // namespace

QString WTClientLibrary::defaultPath()
{
    // Beside the host program; the variable points a commissioning run elsewhere.
    const QString folder = qEnvironmentVariableIsSet("PRODAUTO_WTCLIENT_DIR")
        ? qEnvironmentVariable("PRODAUTO_WTCLIENT_DIR")
        : QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(QStringLiteral("libWTClient.so"));
}

std::shared_ptr<const WTClientLibrary> WTClientLibrary::load(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const WTClientLibrary>> loaded;
    // Links are not followed here, so a link and its target count as two keys.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    // Held through the load as well, so two threads asking first cannot both build a table.
    QMutexLocker lock(&mutex);
    if (const auto found = loaded.constFind(canonical); found != loaded.constEnd())
        return *found;

    if (!QFileInfo::exists(canonical))
        throw AppError(QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica \"%1\"!")
                           .arg(QFileInfo(canonical).fileName()));
    // Kept loaded for the life of the process, as the entry points are shared.
    QLibrary library(canonical);
    // QLibrary's destructor does not unload, so the pointers outlive this local object.
    if (!library.load())
        throw AppError(library.errorString());

    auto entries = std::make_shared<WTClientLibrary>();
    resolve(library, "ConnectOPC", entries->ConnectOPC);
    // Bypasses resolve() because a missing name is allowed here; callers must test for null.
    entries->ConnectOPCSecure = reinterpret_cast<WT_ConnectOPCSecure>(library.resolve("ConnectOPCSecure"));
    resolve(library, "AddOPCGroup", entries->AddOPCGroup);
    resolve(library, "NumberOfOPCItems", entries->NumberOfOPCItems);
    resolve(library, "GetOPCItemName", entries->GetOPCItemName);
    resolve(library, "AddOPCItem", entries->AddOPCItem);
    resolve(library, "ReadOPCItem", entries->ReadOPCItem);
    resolve(library, "ConvertFileTimeToVBDate", entries->ConvertFileTimeToVBDate);
    resolve(library, "WriteOPCItem", entries->WriteOPCItem);
    resolve(library, "RemoveOPCItem", entries->RemoveOPCItem);
    resolve(library, "RemoveOPCGroup", entries->RemoveOPCGroup);
    resolve(library, "DisconnectOPC", entries->DisconnectOPC);
    loaded.insert(canonical, entries);
    return entries;
}

} // namespace prodauto::opc
