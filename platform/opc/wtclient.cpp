// libWTClient.so: the conveyor's OPC client entry points (wtclient.h) over OPC UA.
//
// A connection is one OPC UA client session (security mode None, anonymous). Groups
// only bundle items; an item is a node id checked against the server when it is added,
// remembering the node's value type so that a text written to it arrives as that type.
// A session that drops is opened again by the next call (at most one attempt a second),
// so the caller's reading loop brings the link back by itself. Each connection has a
// lock: the station reads from its reading thread and writes from its screen thread.

#include "wtclient.h"

#include <open62541.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#define WT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;

// Connect and request time-out: a controller on the plant network answers well within.
constexpr UA_UInt32 requestTimeoutMs = 3000;
constexpr auto reconnectPause = std::chrono::seconds(1);
// How far the browse of the Objects folder goes.
constexpr int browseDepth = 6;
constexpr size_t browseLimit = 1000;

void logToStderr(void *, UA_LogLevel level, UA_LogCategory, const char *msg, va_list args)
{
    // The stack's own warnings (an endpoint URL spelt differently) are no news to a plant.
    if (level < UA_LOGLEVEL_ERROR)
        return;
    std::fputs("WTClient: ", stderr);
    std::vfprintf(stderr, msg, args);
    std::fputc('\n', stderr);
}

UA_Logger stderrLogger{logToStderr, nullptr, nullptr};

struct Item
{
    UA_NodeId node;
    const UA_DataType *type;  // the node's value type; null when unknown
    int32_t group;
};

struct Connection
{
    std::mutex mutex;
    UA_Client *client = nullptr;
    std::string url;
    std::map<int32_t, Item> items;
    std::map<int32_t, bool> groups;
    std::vector<std::string> browsed;
    int32_t nextHandle = 1;
    Clock::time_point lastAttempt{};

    ~Connection()
    {
        for (auto &[handle, item] : items)
            UA_NodeId_clear(&item.node);
        if (client) {
            UA_Client_disconnect(client);
            UA_Client_delete(client);
        }
    }

    bool sessionActive()
    {
        UA_SessionState session = UA_SESSIONSTATE_CLOSED;
        UA_Client_getState(client, nullptr, &session, nullptr);
        return session == UA_SESSIONSTATE_ACTIVATED;
    }

    // A session to work on: the open one, or a new one when it dropped (not more than
    // one attempt a second, so a server that is away costs the caller no waiting).
    bool ensureSession()
    {
        if (sessionActive())
            return true;
        const Clock::time_point now = Clock::now();
        if (now - lastAttempt < reconnectPause)
            return false;
        lastAttempt = now;
        UA_Client_disconnect(client);
        return UA_Client_connect(client, url.c_str()) == UA_STATUSCODE_GOOD;
    }
};

std::mutex registryMutex;
std::map<int32_t, std::shared_ptr<Connection>> connections;
int32_t nextConnection = 1;

std::shared_ptr<Connection> connectionOf(int32_t handle)
{
    std::lock_guard lock(registryMutex);
    const auto found = connections.find(handle);
    return found == connections.end() ? nullptr : found->second;
}

std::string endpointUrl(const char *machineName, const char *serverName)
{
    std::string server = serverName ? serverName : "";
    const std::string machine = machineName ? machineName : "";
    if (server.rfind("opc.tcp://", 0) == 0)
        return server;
    // "host:port", or a bare server name on the given machine (the local one when empty).
    if (server.find(':') != std::string::npos)
        return "opc.tcp://" + server;
    return "opc.tcp://" + (machine.empty() ? std::string("localhost") : machine) + ":4840/" + server;
}

void copyText(char *target, size_t size, const std::string &text)
{
    if (size == 0)
        return;
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

std::string numberText(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
        return buffer;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The value of a read as the station sees it.
bool fromUaVariant(const UA_Variant &in, WTVariant &out)
{
    out = WTVariant{};
    if (UA_Variant_isEmpty(&in))
        return true;
    if (!UA_Variant_isScalar(&in))
        return false;
    const void *data = in.data;
    const UA_DataType *type = in.type;
    auto number = [&](double value) {
        out.kind = WT_NUMBER;
        out.number = value;
        copyText(out.text, sizeof out.text, numberText(value));
        return true;
    };
    auto text = [&](const UA_String &s) {
        out.kind = WT_TEXT;
        copyText(out.text, sizeof out.text, std::string(reinterpret_cast<const char *>(s.data), s.length));
        return true;
    };
    if (type == &UA_TYPES[UA_TYPES_BOOLEAN])
        return number(*static_cast<const UA_Boolean *>(data) ? 1 : 0);
    if (type == &UA_TYPES[UA_TYPES_SBYTE])
        return number(*static_cast<const UA_SByte *>(data));
    if (type == &UA_TYPES[UA_TYPES_BYTE])
        return number(*static_cast<const UA_Byte *>(data));
    if (type == &UA_TYPES[UA_TYPES_INT16])
        return number(*static_cast<const UA_Int16 *>(data));
    if (type == &UA_TYPES[UA_TYPES_UINT16])
        return number(*static_cast<const UA_UInt16 *>(data));
    if (type == &UA_TYPES[UA_TYPES_INT32])
        return number(*static_cast<const UA_Int32 *>(data));
    if (type == &UA_TYPES[UA_TYPES_UINT32])
        return number(*static_cast<const UA_UInt32 *>(data));
    if (type == &UA_TYPES[UA_TYPES_INT64])
        return number(double(*static_cast<const UA_Int64 *>(data)));
    if (type == &UA_TYPES[UA_TYPES_UINT64])
        return number(double(*static_cast<const UA_UInt64 *>(data)));
    if (type == &UA_TYPES[UA_TYPES_FLOAT])
        return number(*static_cast<const UA_Float *>(data));
    if (type == &UA_TYPES[UA_TYPES_DOUBLE])
        return number(*static_cast<const UA_Double *>(data));
    if (type == &UA_TYPES[UA_TYPES_STRING] || type == &UA_TYPES[UA_TYPES_BYTESTRING])
        return text(*static_cast<const UA_String *>(data));
    if (type == &UA_TYPES[UA_TYPES_LOCALIZEDTEXT])
        return text(static_cast<const UA_LocalizedText *>(data)->text);
    return false;
}

bool parseNumber(const WTVariant &in, double &value)
{
    if (in.kind == WT_NUMBER) {
        value = in.number;
        return true;
    }
    std::string text(in.text, strnlen(in.text, sizeof in.text));
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text == "true" || text == "True" || text == "TRUE") {
        value = 1;
        return true;
    }
    if (text == "false" || text == "False" || text == "FALSE") {
        value = 0;
        return true;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

template<typename T>
bool setInteger(UA_Variant &out, double value, const UA_DataType *type)
{
    if (std::trunc(value) != value || value < double(std::numeric_limits<T>::min())
        || value > double(std::numeric_limits<T>::max()))
        return false;
    T v = static_cast<T>(value);
    return UA_Variant_setScalarCopy(&out, &v, type) == UA_STATUSCODE_GOOD;
}

// A value to write, in the node's own type (a text when the type is not known).
bool toUaVariant(const WTVariant &in, const UA_DataType *type, UA_Variant &out)
{
    UA_Variant_init(&out);
    if (in.kind == WT_EMPTY)
        return true;
    if (!type)
        type = in.kind == WT_NUMBER ? &UA_TYPES[UA_TYPES_DOUBLE] : &UA_TYPES[UA_TYPES_STRING];
    if (type == &UA_TYPES[UA_TYPES_STRING]) {
        const std::string text = in.kind == WT_NUMBER ? numberText(in.number)
                                                      : std::string(in.text, strnlen(in.text, sizeof in.text));
        UA_String s = UA_STRING_ALLOC(text.c_str());
        UA_Variant_setScalar(&out, UA_String_new(), type);
        *static_cast<UA_String *>(out.data) = s;
        return true;
    }
    double value = 0;
    if (!parseNumber(in, value))
        return false;
    if (type == &UA_TYPES[UA_TYPES_BOOLEAN]) {
        UA_Boolean b = value != 0;
        return UA_Variant_setScalarCopy(&out, &b, type) == UA_STATUSCODE_GOOD;
    }
    if (type == &UA_TYPES[UA_TYPES_SBYTE])
        return setInteger<UA_SByte>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_BYTE])
        return setInteger<UA_Byte>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_INT16])
        return setInteger<UA_Int16>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_UINT16])
        return setInteger<UA_UInt16>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_INT32])
        return setInteger<UA_Int32>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_UINT32])
        return setInteger<UA_UInt32>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_INT64])
        return setInteger<UA_Int64>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_UINT64])
        return setInteger<UA_UInt64>(out, value, type);
    if (type == &UA_TYPES[UA_TYPES_FLOAT]) {
        UA_Float f = static_cast<UA_Float>(value);
        return UA_Variant_setScalarCopy(&out, &f, type) == UA_STATUSCODE_GOOD;
    }
    if (type == &UA_TYPES[UA_TYPES_DOUBLE])
        return UA_Variant_setScalarCopy(&out, &value, type) == UA_STATUSCODE_GOOD;
    return false;
}

int32_t failureOf(UA_StatusCode status)
{
    switch (status) {
    case UA_STATUSCODE_BADNODEIDUNKNOWN:
    case UA_STATUSCODE_BADNODEIDINVALID:
    case UA_STATUSCODE_BADATTRIBUTEIDINVALID:
    case UA_STATUSCODE_BADNOTREADABLE:
    case UA_STATUSCODE_BADNOTWRITABLE:
    case UA_STATUSCODE_BADUSERACCESSDENIED:
        return WT_E_ITEM;
    case UA_STATUSCODE_BADTYPEMISMATCH:
    case UA_STATUSCODE_BADOUTOFRANGE:
        return WT_E_VALUE;
    default:
        return WT_E_COMMUNICATION;
    }
}

// Reads the value of a node with its time stamps; an empty value is a value too.
// `ofItem` tells a failure of the item itself (its status: unknown node, bad quality) from
// one of the request (the session, the connection).
UA_StatusCode readValue(UA_Client *client, const UA_NodeId &node, UA_DataValue &out, bool *ofItem = nullptr)
{
    if (ofItem)
        *ofItem = false;
    UA_DataValue_init(&out);
    UA_ReadValueId id;
    UA_ReadValueId_init(&id);
    id.nodeId = node;
    id.attributeId = UA_ATTRIBUTEID_VALUE;
    UA_ReadRequest request;
    UA_ReadRequest_init(&request);
    request.nodesToRead = &id;
    request.nodesToReadSize = 1;
    request.timestampsToReturn = UA_TIMESTAMPSTORETURN_BOTH;
    UA_ReadResponse response = UA_Client_Service_read(client, request);
    UA_StatusCode status = response.responseHeader.serviceResult;
    if (status == UA_STATUSCODE_GOOD && response.resultsSize != 1)
        status = UA_STATUSCODE_BADUNEXPECTEDERROR;
    if (status == UA_STATUSCODE_GOOD) {
        UA_DataValue &dv = response.results[0];
        // A variable that never had a value reads as an empty one.
        if (dv.hasStatus && dv.status != UA_STATUSCODE_GOOD && dv.status != UA_STATUSCODE_BADWAITINGFORINITIALDATA) {
            status = dv.status;
            if (ofItem)
                *ofItem = true;
        } else {
            UA_DataValue_copy(&dv, &out);
        }
    }
    UA_ReadResponse_clear(&response);
    return status;
}

void browse(UA_Client *client, const UA_NodeId &parent, int depth, std::vector<std::string> &names)
{
    if (depth > browseDepth || names.size() >= browseLimit)
        return;
    UA_BrowseRequest request;
    UA_BrowseRequest_init(&request);
    UA_BrowseDescription description;
    UA_BrowseDescription_init(&description);
    description.nodeId = parent;
    description.browseDirection = UA_BROWSEDIRECTION_FORWARD;
    description.referenceTypeId = UA_NODEID_NUMERIC(0, UA_NS0ID_HIERARCHICALREFERENCES);
    description.includeSubtypes = true;
    description.nodeClassMask = UA_NODECLASS_OBJECT | UA_NODECLASS_VARIABLE;
    description.resultMask = UA_BROWSERESULTMASK_NODECLASS;
    request.nodesToBrowse = &description;
    request.nodesToBrowseSize = 1;
    UA_BrowseResponse response = UA_Client_Service_browse(client, request);
    if (response.responseHeader.serviceResult == UA_STATUSCODE_GOOD && response.resultsSize == 1) {
        const UA_BrowseResult &result = response.results[0];
        for (size_t i = 0; i < result.referencesSize && names.size() < browseLimit; ++i) {
            const UA_ReferenceDescription &ref = result.references[i];
            if (ref.nodeId.serverIndex != 0)
                continue;
            // The server's own diagnostics object is no conveyor item.
            if (ref.nodeId.nodeId.namespaceIndex == 0)
                continue;
            if (ref.nodeClass == UA_NODECLASS_VARIABLE) {
                UA_String printed = UA_STRING_NULL;
                if (UA_NodeId_print(&ref.nodeId.nodeId, &printed) == UA_STATUSCODE_GOOD)
                    names.emplace_back(reinterpret_cast<const char *>(printed.data), printed.length);
                UA_String_clear(&printed);
            } else {
                browse(client, ref.nodeId.nodeId, depth + 1, names);
            }
        }
    }
    UA_BrowseResponse_clear(&response);
}

} // namespace

WT_EXPORT int32_t ConnectOPC(const char *machineName, const char *serverName, int32_t /*enableBuffering*/)
{
    if (!serverName || !*serverName)
        return -1;
    auto connection = std::make_shared<Connection>();
    connection->url = endpointUrl(machineName, serverName);

    UA_ClientConfig config;
    std::memset(&config, 0, sizeof config);
    config.logging = &stderrLogger;
    if (UA_ClientConfig_setDefault(&config) != UA_STATUSCODE_GOOD)
        return -1;
    config.timeout = requestTimeoutMs;
    connection->client = UA_Client_newWithConfig(&config);
    if (!connection->client)
        return -1;
    connection->lastAttempt = Clock::now();
    if (UA_Client_connect(connection->client, connection->url.c_str()) != UA_STATUSCODE_GOOD)
        return -1;

    std::lock_guard lock(registryMutex);
    const int32_t handle = nextConnection++;
    connections[handle] = std::move(connection);
    return handle;
}

WT_EXPORT int32_t AddOPCGroup(int32_t connectionHandle, const char *, int32_t *, float *)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    std::lock_guard lock(c->mutex);
    const int32_t handle = c->nextHandle++;
    c->groups[handle] = true;
    return handle;
}

WT_EXPORT int32_t NumberOfOPCItems(int32_t connectionHandle)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    std::lock_guard lock(c->mutex);
    if (!c->ensureSession())
        return WT_E_COMMUNICATION;
    c->browsed.clear();
    browse(c->client, UA_NODEID_NUMERIC(0, UA_NS0ID_OBJECTSFOLDER), 0, c->browsed);
    return int32_t(c->browsed.size());
}

WT_EXPORT int32_t GetOPCItemName(int32_t connectionHandle, int32_t index, char *name, int32_t size)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    if (!name || size <= 0)
        return WT_E_ARGUMENT;
    std::lock_guard lock(c->mutex);
    if (index < 0 || size_t(index) >= c->browsed.size())
        return WT_E_ARGUMENT;
    copyText(name, size_t(size), c->browsed[size_t(index)]);
    return WT_OK;
}

WT_EXPORT int32_t AddOPCItem(int32_t connectionHandle, int32_t group, const char *itemName)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    if (!itemName)
        return WT_E_ARGUMENT;
    std::lock_guard lock(c->mutex);
    if (!c->groups.count(group))
        return WT_E_HANDLE;
    UA_NodeId node;
    if (UA_NodeId_parse(&node, UA_STRING(const_cast<char *>(itemName))) != UA_STATUSCODE_GOOD)
        return WT_E_ITEM;
    if (!c->ensureSession()) {
        UA_NodeId_clear(&node);
        return WT_E_COMMUNICATION;
    }
    // The node must exist and be readable; its value gives the type of later writes.
    UA_DataValue value;
    const UA_StatusCode status = readValue(c->client, node, value);
    if (status != UA_STATUSCODE_GOOD) {
        UA_NodeId_clear(&node);
        return failureOf(status);
    }
    const UA_DataType *type = value.value.type;
    if (UA_Variant_isEmpty(&value.value)) {
        UA_NodeId dataType;
        if (UA_Client_readDataTypeAttribute(c->client, node, &dataType) == UA_STATUSCODE_GOOD) {
            type = UA_findDataType(&dataType);
            UA_NodeId_clear(&dataType);
        }
    }
    UA_DataValue_clear(&value);
    const int32_t handle = c->nextHandle++;
    c->items[handle] = Item{node, type, group};
    return handle;
}

WT_EXPORT int32_t ReadOPCItem(int32_t connectionHandle, int32_t group, int32_t itemHandle, WTVariant *value,
                              WTFileTime *timeStamp, int32_t *quality)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    if (!value)
        return WT_E_ARGUMENT;
    std::lock_guard lock(c->mutex);
    const auto found = c->items.find(itemHandle);
    if (found == c->items.end() || found->second.group != group)
        return WT_E_HANDLE;
    if (quality)
        *quality = WT_QUALITY_BAD;
    if (!c->ensureSession())
        return WT_E_COMMUNICATION;

    UA_DataValue dv;
    bool ofItem = false;
    const UA_StatusCode status = readValue(c->client, found->second.node, dv, &ofItem);
    int32_t result = WT_OK;
    if (status != UA_STATUSCODE_GOOD) {
        result = failureOf(status);
        // The server answered, for this item, with a bad quality: the item's value is
        // unusable, the session is fine.
        if (ofItem && result == WT_E_COMMUNICATION)
            result = WT_E_VALUE;
    } else if (!fromUaVariant(dv.value, *value)) {
        result = WT_E_VALUE;
    } else {
        if (quality)
            *quality = WT_QUALITY_GOOD;
        if (timeStamp) {
            // UA_DateTime counts 100 ns from 1601-01-01 UTC, as the file time does.
            const UA_DateTime t = dv.hasSourceTimestamp ? dv.sourceTimestamp
                                  : dv.hasServerTimestamp ? dv.serverTimestamp
                                                          : UA_DateTime_now();
            timeStamp->dwLowDateTime = uint32_t(uint64_t(t) & 0xffffffffu);
            timeStamp->dwHighDateTime = uint32_t(uint64_t(t) >> 32);
        }
    }
    UA_DataValue_clear(&dv);
    return result;
}

WT_EXPORT int32_t ConvertFileTimeToVBDate(const WTFileTime *timeStamp, double *date)
{
    if (!timeStamp || !date)
        return WT_E_ARGUMENT;
    const uint64_t ticks = (uint64_t(timeStamp->dwHighDateTime) << 32) | timeStamp->dwLowDateTime;
    // 1601-01-01 is day -109205 of the count that starts on 1899-12-30.
    constexpr double ticksPerDay = 864000000000.0;
    *date = double(ticks) / ticksPerDay - 109205.0;
    return WT_OK;
}

WT_EXPORT int32_t WriteOPCItem(int32_t connectionHandle, int32_t group, int32_t itemHandle, const WTVariant *value,
                               int32_t /*asynchronous*/)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    if (!value)
        return WT_E_ARGUMENT;
    std::lock_guard lock(c->mutex);
    const auto found = c->items.find(itemHandle);
    if (found == c->items.end() || found->second.group != group)
        return WT_E_HANDLE;
    UA_Variant uaValue;
    if (!toUaVariant(*value, found->second.type, uaValue))
        return WT_E_VALUE;
    int32_t result = WT_E_COMMUNICATION;
    if (c->ensureSession()) {
        const UA_StatusCode status = UA_Client_writeValueAttribute(c->client, found->second.node, &uaValue);
        result = status == UA_STATUSCODE_GOOD ? WT_OK : failureOf(status);
    }
    UA_Variant_clear(&uaValue);
    return result;
}

WT_EXPORT int32_t RemoveOPCItem(int32_t connectionHandle, int32_t group, int32_t itemHandle)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    std::lock_guard lock(c->mutex);
    const auto found = c->items.find(itemHandle);
    if (found == c->items.end() || found->second.group != group)
        return WT_E_HANDLE;
    UA_NodeId_clear(&found->second.node);
    c->items.erase(found);
    return WT_OK;
}

WT_EXPORT int32_t RemoveOPCGroup(int32_t connectionHandle, int32_t group)
{
    const auto c = connectionOf(connectionHandle);
    if (!c)
        return WT_E_HANDLE;
    std::lock_guard lock(c->mutex);
    if (!c->groups.erase(group))
        return WT_E_HANDLE;
    for (auto it = c->items.begin(); it != c->items.end();) {
        if (it->second.group == group) {
            UA_NodeId_clear(&it->second.node);
            it = c->items.erase(it);
        } else {
            ++it;
        }
    }
    return WT_OK;
}

WT_EXPORT int32_t DisconnectOPC(int32_t connectionHandle)
{
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(registryMutex);
        const auto found = connections.find(connectionHandle);
        if (found == connections.end())
            return WT_E_HANDLE;
        c = std::move(found->second);
        connections.erase(found);
    }
    // The session closes when the last call still running on it has returned.
    std::lock_guard lock(c->mutex);
    return WT_OK;
}
