#pragma once

#include "wtclient.h"

#include <QString>

#include <memory>

namespace prodauto::opc {

// The conveyor's OPC client library, loaded at run time, with its eleven entry points
// resolved by name. One load per library file serves the whole process (the entry points
// are shared by every reading thread); the library stays loaded until the process ends.
struct WTClientLibrary
{
    // The library file the station loads: libWTClient.so in the host program's folder.
    static QString defaultPath();
    // The library at `path`, loaded on first use. Throws AppError: a missing file with
    // the text "Ocorreu uma falha na carga da biblioteca dinâmica "<name>"!", a file that
    // does not load with the system's message, a missing entry point naming it.
    static std::shared_ptr<const WTClientLibrary> load(const QString &path);

    WT_ConnectOPC ConnectOPC = nullptr;
    // Our own library's connect with security; null in a library without it.
    WT_ConnectOPCSecure ConnectOPCSecure = nullptr;
    WT_AddOPCGroup AddOPCGroup = nullptr;
    WT_NumberOfOPCItems NumberOfOPCItems = nullptr;
    WT_GetOPCItemName GetOPCItemName = nullptr;
    WT_AddOPCItem AddOPCItem = nullptr;
    WT_ReadOPCItem ReadOPCItem = nullptr;
    WT_ConvertFileTimeToVBDate ConvertFileTimeToVBDate = nullptr;
    WT_WriteOPCItem WriteOPCItem = nullptr;
    WT_RemoveOPCItem RemoveOPCItem = nullptr;
    WT_RemoveOPCGroup RemoveOPCGroup = nullptr;
    WT_DisconnectOPC DisconnectOPC = nullptr;
};

} // namespace prodauto::opc
