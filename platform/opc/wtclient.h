#pragma once

// The conveyor's OPC client library as the station loads it at run time
// (libWTClient.so beside the host program): eleven C entry points, resolved by name.
//
// Handles are positive integers; a connection handle of -1 means "not connected".
// Every function that can fail returns WT_OK (0) or a negative WT_E_* code; the station
// looks at the connection handle and treats any other failure as the failure of the
// call. All functions may be called from any thread: each connection serialises its
// own calls.
//
// Over OPC UA the server name is the endpoint URL ("opc.tcp://host:4840"; a bare
// "host:port" is taken as opc.tcp) and item names are node ids as OPC UA writes them
// ("ns=2;s=Conveyor.Ident", "ns=3;i=1002"). Values travel as WTVariant: empty, text
// or number; a read fills `text` with the value's text form in any case.
//
// ConnectOPCSecure is our own addition: the same connection with the session's security
// (policy and mode, the station's certificate and key, the server certificates it
// trusts, a user). ConnectOPC is ConnectOPCSecure with mode None and no user.
//
// WT_E_COMMUNICATION is the session's failure (server away, connection lost); the item's
// own faults are WT_E_ITEM (no such item, no access) and WT_E_VALUE (a value of a type the
// library does not convert, or a bad quality).

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { WT_OK = 0, WT_E_HANDLE = -1, WT_E_ARGUMENT = -2, WT_E_COMMUNICATION = -3, WT_E_ITEM = -4, WT_E_VALUE = -5 };

enum { WT_EMPTY = 0, WT_TEXT = 1, WT_NUMBER = 2 };

#define WT_TEXT_SIZE 256

typedef struct WTVariant
{
    int32_t kind;   /* WT_EMPTY, WT_TEXT or WT_NUMBER */
    double number;  /* WT_NUMBER */
    char text[WT_TEXT_SIZE];  /* NUL-terminated UTF-8; the value's text form after a read */
} WTVariant;

/* 100-nanosecond intervals since 1601-01-01 00:00 UTC. */
typedef struct WTFileTime
{
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
} WTFileTime;

/* Item quality of a read: good, or bad (no value). */
enum { WT_QUALITY_BAD = 0, WT_QUALITY_GOOD = 192 };

/* Message security of a session. */
enum { WT_SECURITY_NONE = 1, WT_SECURITY_SIGN = 2, WT_SECURITY_SIGN_AND_ENCRYPT = 3 };

typedef struct WTSecurity
{
    int32_t mode;                /* WT_SECURITY_* */
    const char *policy;          /* "Basic256Sha256", "Aes128_Sha256_RsaOaep", "Aes256_Sha256_RsaPss"; unused with None */
    const char *certificateFile; /* the station's application certificate, DER or PEM */
    const char *privateKeyFile;  /* its private key, PEM or DER, not encrypted */
    const char *trustFolder;     /* the server certificates trusted, one a file (DER or PEM) */
    const char *userName;        /* empty or null: anonymous */
    const char *password;
} WTSecurity;

typedef int32_t (*WT_ConnectOPC)(const char *machineName, const char *serverName, int32_t enableBuffering);
/* The connection handle, or -1 with the reason in `reason` (NUL-terminated, cut to size):
   empty for a server that is not there or does not answer, else what refused the session
   (an untrusted server certificate with its SHA-1 thumbprint, the user, the security). */
typedef int32_t (*WT_ConnectOPCSecure)(const char *machineName, const char *serverName, const WTSecurity *security,
                                       char *reason, int32_t reasonSize);
typedef int32_t (*WT_AddOPCGroup)(int32_t connection, const char *groupName, int32_t *updateRateMs, float *deadBand);
typedef int32_t (*WT_NumberOfOPCItems)(int32_t connection);
typedef int32_t (*WT_GetOPCItemName)(int32_t connection, int32_t index, char *name, int32_t size);
typedef int32_t (*WT_AddOPCItem)(int32_t connection, int32_t group, const char *itemName);
typedef int32_t (*WT_ReadOPCItem)(int32_t connection, int32_t group, int32_t item, WTVariant *value,
                                  WTFileTime *timeStamp, int32_t *quality);
/* The time stamp as a day count from 1899-12-30 00:00 UTC, with the time as fraction. */
typedef int32_t (*WT_ConvertFileTimeToVBDate)(const WTFileTime *timeStamp, double *date);
typedef int32_t (*WT_WriteOPCItem)(int32_t connection, int32_t group, int32_t item, const WTVariant *value,
                                   int32_t asynchronous);
typedef int32_t (*WT_RemoveOPCItem)(int32_t connection, int32_t group, int32_t item);
typedef int32_t (*WT_RemoveOPCGroup)(int32_t connection, int32_t group);
typedef int32_t (*WT_DisconnectOPC)(int32_t connection);

#ifdef __cplusplus
}
#endif
