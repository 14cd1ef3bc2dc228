// libWTClient.so: the conveyor's OPC client entry points (wtclient.h) over OPC UA.
//
// A connection is one OPC UA client session: security mode None and anonymous for
// ConnectOPC; ConnectOPCSecure signs (and encrypts) with the station's certificate, trusts
// only the server certificates of its trust folder and may log in with a user. Groups
// only bundle items; an item is a node id checked against the server when it is added,
// remembering the node's value type so that a text written to it arrives as that type.
// A session that drops is opened again by the next call (at most one attempt a second),
// so the caller's reading loop brings the link back by itself. Each connection has a
// lock: the station reads from its reading thread and writes from its screen thread.

#include "wtclient.h"

#include <open62541.h>

#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <dirent.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled, so a program can look them up by name in the library;
// default visibility exports them even in a build that hides its symbols.
#define WT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;

// Connect and request time-out: a controller on the plant network answers well within.
constexpr UA_UInt32 requestTimeoutMs = 3000;
// Counted from the start of the last attempt, which ConnectOPCSecure and ensureSession note in
// lastAttempt.
constexpr auto reconnectPause = std::chrono::seconds(1);
// How far the browse of the Objects folder goes.
constexpr int browseDepth = 6;
// A limit on the names of the whole walk, not of one folder.
constexpr size_t browseLimit = 1000;

// What the stack tells a connection's logger that the connect's reason needs.
struct ConnectNotes
{
    // Raised by logToStderr during a connect and read by reasonOf right after it; nothing lowers
    // it again.
    bool noSuitableEndpoint = false;
};

// The note is taken before the level filter, so it is caught at whatever level the stack logs that
// line. msg is the format string before its arguments are put in, which is why it can be compared
// as a whole. A null context means there is no one to take the note for, and the line is only
// printed.
void logToStderr(void *context, UA_LogLevel level, UA_LogCategory, const char *msg, va_list args)
{
    // The stack tells an endpoint list without the security asked for as a refused
    // identity; its log line tells them apart.
    if (context && std::strcmp(msg, "No suitable endpoint found") == 0)
        static_cast<ConnectNotes *>(context)->noSuitableEndpoint = true;
    // The stack's own warnings (an endpoint URL spelt differently) are no news to a plant.
    if (level < UA_LOGLEVEL_ERROR)
        return;
    std::fputs("WTClient: ", stderr);
    std::vfprintf(stderr, msg, args);
    std::fputc('\n', stderr);
}

// For the discovery client of reasonOf. It has no context, so what that client logs cannot change
// the notes of the connection being explained.
UA_Logger stderrLogger{logToStderr, nullptr, nullptr};

// A plain C value that owns its node: copying an Item copies the pointer inside the node id, not
// the text behind it. Whoever drops an item calls UA_NodeId_clear on it once, as RemoveOPCItem,
// RemoveOPCGroup and the destructor of Connection do.
struct Item
{
    UA_NodeId node;
    // Not owned. toUaVariant compares this pointer with the addresses of the UA_TYPES entries, so
    // it has to point into that table.
    const UA_DataType *type;  // the node's value type; null when unknown
    // Reads, writes and removals must name this group as well; another one is answered with
    // WT_E_HANDLE.
    int32_t group;
};

// The server certificates a session trusts: the trust folder's, checked by the stack's
// own trust list. A certificate refused is remembered with its thumbprint for the
// reason of the failed connect. An empty folder trusts no one (the stack would take any
// certificate without a trust list).
struct TrustCheck
{
    // The stack's verifier as install found it. Its functions are called with the address of
    // inner, because they look for their own context there and not for a TrustCheck.
    UA_CertificateVerification inner{};
    // False until configureSecurity has seen a certificate in the trust folder; while it is false,
    // verify refuses without asking inner.
    bool trustsSome = false;
    // Empty as long as nothing was refused, which is how reasonOf tells a refusal on this side
    // from one by the server.
    std::string refusedThumbprint;

    static UA_StatusCode verify(const UA_CertificateVerification *cv, const UA_ByteString *certificate)
    {
        auto *self = static_cast<TrustCheck *>(cv->context);
        const UA_StatusCode status = self->trustsSome && self->inner.verifyCertificate
            ? self->inner.verifyCertificate(&self->inner, certificate)
            : UA_STATUSCODE_BADCERTIFICATEUNTRUSTED;
        if (status != UA_STATUSCODE_GOOD)
            self->refusedThumbprint = thumbprintOf(*certificate);
        return status;
    }
    static UA_StatusCode verifyUri(const UA_CertificateVerification *cv, const UA_ByteString *certificate,
                                   const UA_String *uri)
    {
        auto *self = static_cast<TrustCheck *>(cv->context);
        return self->inner.verifyApplicationURI ? self->inner.verifyApplicationURI(&self->inner, certificate, uri)
                                                : UA_STATUSCODE_GOOD;
    }
    // Called by the stack when it clears the configuration. Blanking inner and the context makes a
    // second call do nothing instead of freeing the same state twice.
    static void clear(UA_CertificateVerification *cv)
    {
        auto *self = static_cast<TrustCheck *>(cv->context);
        if (self && self->inner.clear)
            self->inner.clear(&self->inner);
        if (self)
            self->inner = UA_CertificateVerification{};
        cv->context = nullptr;
    }

    // Takes the stack's verification over; the client's configuration calls ours.
    void install(UA_CertificateVerification &config)
    {
        // Saved before the fields are overwritten. The copy is shallow: from here on the stack's
        // state is freed through inner's own clear, which our clear passes on to. The
        // configuration keeps the bare address of this object, so it must stay in place, as it
        // does on the heap under Connection::trust.
        inner = config;
        config.context = this;
        config.verifyCertificate = verify;
        config.verifyApplicationURI = verifyUri;
        config.clear = clear;
    }

    // The SHA-1 thumbprint of a DER certificate, upper-case hex.
    static std::string thumbprintOf(const UA_ByteString &der)
    {
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(der.data, der.length, digest);
        static const char hex[] = "0123456789ABCDEF";
        std::string text;
        for (unsigned char b : digest) {
            // The high half of the byte goes first: 0xA7 gives A, then 7. Twenty bytes make forty
            // characters without separators.
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        return text;
    }
};

// What a connection handle stands for. The mutex guards the client, items, groups and browsed
// names once the connection is registered. Since logger holds the address of notes, and the
// client's configuration those of logger and trust, the object is made once on the heap and
// shared, not copied.
struct Connection
{
    std::mutex mutex;
    ConnectNotes notes;
    // Declared after notes, whose address it takes.
    UA_Logger logger{logToStderr, &notes, nullptr};
    std::unique_ptr<TrustCheck> trust;  // outlives the client, whose configuration calls it
    UA_Client *client = nullptr;
    // Kept so that ensureSession can connect again without asking the caller.
    std::string url;
    std::map<int32_t, Item> items;
    // Being in the map is what makes a group exist; the bool is not read.
    std::map<int32_t, bool> groups;
    // The list of the last NumberOfOPCItems, which GetOPCItemName indexes. Empty before the first
    // one.
    std::vector<std::string> browsed;
    // Groups and items draw from the same count, so within a connection a number never names both:
    // the first group gets 1 and an item added next gets 2. Numbers of removed ones are not given
    // out again.
    int32_t nextHandle = 1;
    Clock::time_point lastAttempt{};

    // The client is deleted in the body, before the members its configuration points to (notes,
    // logger, trust) are destroyed. It is null when the configuration failed before a client was
    // made.
    ~Connection()
    {
        for (auto &[handle, item] : items)
            UA_NodeId_clear(&item.node);
        if (client) {
            UA_Client_disconnect(client);
            UA_Client_delete(client);
        }
    }

    // Asks the client for the state it knows of, without a request to the server. A link that has
    // just broken can therefore still pass as active; the service call that follows then fails.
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
        // Noted before the attempt, so a failed one starts the pause as well.
        lastAttempt = now;
        // Drops what is left of the old session but keeps the client with its configuration and
        // trust list. Items survive the change, since they hold node ids and nothing that belongs
        // to one session.
        UA_Client_disconnect(client);
        return UA_Client_connect(client, url.c_str()) == UA_STATUSCODE_GOOD;
    }
};

// Guards connections and nextConnection. It is held for a lookup or a change of the map and not
// across a call to a server, so one slow server does not hold up the calls on other connections.
std::mutex registryMutex;
std::map<int32_t, std::shared_ptr<Connection>> connections;
// Handles start at 1 and count up, so they cannot be mistaken for the -1 of a failed connect.
int32_t nextConnection = 1;

// The shared pointer keeps the connection alive for the caller even if DisconnectOPC takes it out
// of the map meanwhile. Null for an unknown handle, which the entry points answer with
// WT_E_HANDLE.
std::shared_ptr<Connection> connectionOf(int32_t handle)
{
    std::lock_guard lock(registryMutex);
    const auto found = connections.find(handle);
    return found == connections.end() ? nullptr : found->second;
}

// A server that already carries the scheme is taken as it is, and one with a colon, such as
// plc1:4841, gets the scheme in front; both ignore the machine. A bare name Line on machine plc1
// becomes host plc1, port 4840, path Line.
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

// Cuts the text to what fits and ends it with a zero in either case: a size of 4 makes 123 of
// 12345.
void copyText(char *target, size_t size, const std::string &text)
{
    if (size == 0)
        return;
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

// The bytes of a file; false when it cannot be read.
bool readFile(const std::string &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file is read successfully as no bytes; it is certificateOf that refuses it.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct X509Free
{
    void operator()(X509 *x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// A certificate file (PEM or DER) as the stack wants it: DER.
bool certificateOf(const std::string &bytes, UA_ByteString &der, X509Ptr *parsed = nullptr)
{
    X509Ptr x509;
    // The marker is ten characters long. A shorter file simply compares unequal and is tried as
    // DER. Of a PEM file with several certificates, the first is taken.
    if (bytes.compare(0, 10, "-----BEGIN") == 0) {
        BIO *bio = BIO_new_mem_buf(bytes.data(), int(bytes.size()));
        x509.reset(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
    } else {
        // d2i_X509 moves the pointer it is given past what it has read, so it gets one of its own.
        const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
        x509.reset(d2i_X509(nullptr, &p, long(bytes.size())));
    }
    if (!x509)
        return false;
    // Null makes i2d_X509 allocate the buffer itself. That memory belongs to OpenSSL, so the bytes
    // are copied into a buffer of the stack's and the original goes back through OPENSSL_free.
    unsigned char *out = nullptr;
    const int length = i2d_X509(x509.get(), &out);
    if (length <= 0)
        return false;
    // Nothing is written to der before this point, so after a file that does not parse there is
    // nothing in it to clear.
    UA_ByteString_init(&der);
    const bool copied = UA_ByteString_allocBuffer(&der, size_t(length)) == UA_STATUSCODE_GOOD;
    if (copied)
        std::memcpy(der.data, out, size_t(length));
    OPENSSL_free(out);
    if (parsed)
        *parsed = std::move(x509);
    return copied;
}

// The application URI a certificate names (its subject alternative name's URI).
std::string applicationUriOf(X509 *x509)
{
    // The first URI entry wins. The result stays empty when the certificate has no alternative
    // names or no URI among them, and configureSecurity then refuses the certificate.
    std::string uri;
    auto *names = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(x509, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME *name = sk_GENERAL_NAME_value(names, i);
        if (name->type == GEN_URI && uri.empty())
            uri.assign(reinterpret_cast<const char *>(ASN1_STRING_get0_data(name->d.uniformResourceIdentifier)),
                       size_t(ASN1_STRING_length(name->d.uniformResourceIdentifier)));
    }
    // Does nothing for null, so the case without the extension needs no test.
    GENERAL_NAMES_free(names);
    return uri;
}

// Owns the certificates in list and frees them on every way out of configureSecurity. It must not
// be copied, as both copies would free the same buffers.
struct ByteStrings
{
    std::vector<UA_ByteString> list;
    ~ByteStrings()
    {
        for (UA_ByteString &b : list)
            UA_ByteString_clear(&b);
    }
};

// The certificates of the trust folder (every regular file); false with the reason.
bool trustListOf(const std::string &folder, ByteStrings &out, std::string &reason)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir) {
        reason = "a pasta de certificados confiáveis " + folder + " não pode ser lida: " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    while (const dirent *entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        // Skips dot files, subfolders and entries that cannot be examined. stat follows links, so
        // a link to a certificate file counts as one.
        if (entry->d_name[0] == '.' || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::string bytes;
        UA_ByteString der;
        if (!readFile(path, bytes) || !certificateOf(bytes, der)) {
            // One bad file fails the whole list, and with it the connect: the reason then names
            // the file, where skipping it would show up later as a server that is not trusted.
            reason = "o arquivo " + path + " da pasta de certificados confiáveis não é um certificado";
            ok = false;
            break;
        }
        // Hands the buffer over to out; der itself is not cleared.
        out.list.push_back(der);
    }
    closedir(dir);
    // A folder without certificates is no failure here. It gives an empty list, from which
    // configureSecurity leaves trustsSome false.
    return ok;
}

// Null for a name not in this list, compared with its exact spelling. None is not in it either, so
// a signed mode cannot be combined with the policy that has no security.
const char *policyUriOf(const std::string &policy)
{
    if (policy == "Basic256Sha256")
        return "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
    if (policy == "Aes128_Sha256_RsaOaep")
        return "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep";
    if (policy == "Aes256_Sha256_RsaPss")
        return "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss";
    return nullptr;
}

const char *modeName(UA_MessageSecurityMode mode)
{
    switch (mode) {
    case UA_MESSAGESECURITYMODE_NONE:
        return "None";
    case UA_MESSAGESECURITYMODE_SIGN:
        return "Sign";
    case UA_MESSAGESECURITYMODE_SIGNANDENCRYPT:
        return "SignAndEncrypt";
    default:
        return "?";
    }
}

// Null counts as empty, since ConnectOPC passes a WTSecurity with no texts at all.
std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

// The client's configuration for `security`: the policy and mode asked for and nothing
// else, the station's certificate and key, the trust list, the user. False with the reason.
bool configureSecurity(UA_ClientConfig &config, const WTSecurity &security, TrustCheck *trust, std::string &reason)
{
    if (security.mode == WT_SECURITY_NONE) {
        if (!text(security.userName).empty()) {
            reason = "usuário e senha não são enviados sem segurança (modo None)";
            return false;
        }
        // Fails without a reason; ConnectOPCSecure then puts in a general one.
        if (UA_ClientConfig_setDefault(&config) != UA_STATUSCODE_GOOD)
            return false;
        // Naming both mode and policy binds the client to them; left open, it would pick among
        // what the server offers.
        config.securityMode = UA_MESSAGESECURITYMODE_NONE;
        config.securityPolicyUri = UA_STRING_ALLOC("http://opcfoundation.org/UA/SecurityPolicy#None");
        return true;
    }
    // Anything but the two signed modes is refused, so a number unknown here never ends up as a
    // weaker mode.
    if (!trust || (security.mode != WT_SECURITY_SIGN && security.mode != WT_SECURITY_SIGN_AND_ENCRYPT)) {
        reason = "modo de segurança OPC UA desconhecido";
        return false;
    }
    const char *policyUri = policyUriOf(text(security.policy));
    if (!policyUri) {
        reason = "política de segurança OPC UA desconhecida: " + text(security.policy)
            + " (Basic256Sha256, Aes128_Sha256_RsaOaep ou Aes256_Sha256_RsaPss)";
        return false;
    }
    std::string certificateBytes;
    std::string keyBytes;
    UA_ByteString certificate = UA_BYTESTRING_NULL;
    X509Ptr parsed;
    if (!readFile(text(security.certificateFile), certificateBytes)
        || !certificateOf(certificateBytes, certificate, &parsed)) {
        reason = "o certificado da estação " + text(security.certificateFile) + " não pode ser lido";
        return false;
    }
    const std::string applicationUri = applicationUriOf(parsed.get());
    UA_ByteString key = UA_BYTESTRING_NULL;
    UA_ByteString decrypted = UA_BYTESTRING_NULL;
    bool keyRead = readFile(text(security.privateKeyFile), keyBytes);
    if (keyRead) {
        // key borrows the bytes of keyBytes and must not be cleared as a string of the stack's
        // own. The copy that is owned is decrypted.
        key.data = reinterpret_cast<UA_Byte *>(keyBytes.data());
        key.length = keyBytes.size();
        // A key protected by a passphrase would make the stack ask for it on the terminal.
        keyRead = UA_PKI_decryptPrivateKey(key, UA_BYTESTRING_NULL, &decrypted) == UA_STATUSCODE_GOOD;
    }
    // Wipes the file's text of the key whether or not it could be used. Unlike a plain memset
    // before the memory is freed, this call is not optimised away.
    OPENSSL_cleanse(keyBytes.data(), keyBytes.size());
    ByteStrings trusted;
    // From here on certificate and decrypted may hold memory, so a failure sets ok and runs on to
    // the clears below instead of returning.
    bool ok = true;
    if (!keyRead) {
        reason = "a chave privada da estação " + text(security.privateKeyFile)
            + " não pode ser lida (PEM ou DER, sem senha)";
        ok = false;
    } else if (applicationUri.empty()) {
        reason = "o certificado da estação " + text(security.certificateFile)
            + " não tem a URI da aplicação (subjectAltName URI:...)";
        ok = false;
    } else {
        ok = trustListOf(text(security.trustFolder), trusted, reason);
    }
    if (ok) {
        // Has to come before install and the assignments below: it fills the configuration with
        // defaults, the certificate verification among them, that those then replace.
        const UA_StatusCode status = UA_ClientConfig_setDefaultEncryption(
            &config, certificate, decrypted, trusted.list.data(), trusted.list.size(), nullptr, 0);
        if (status != UA_STATUSCODE_GOOD) {
            reason = std::string("a segurança OPC UA não pôde ser preparada: ") + UA_StatusCode_name(status);
            ok = false;
        }
    }
    UA_ByteString_clear(&certificate);
    // The key is zeroed before its memory is released, since clearing alone would leave the bytes
    // behind.
    UA_ByteString_memZero(&decrypted);
    UA_ByteString_clear(&decrypted);
    if (!ok)
        return false;
    trust->trustsSome = !trusted.list.empty();
    // Wraps the verifier just built from the trust list, so that an empty list refuses and a
    // refusal leaves its thumbprint.
    trust->install(config.certificateVerification);
    config.securityMode = security.mode == WT_SECURITY_SIGN ? UA_MESSAGESECURITYMODE_SIGN
                                                            : UA_MESSAGESECURITYMODE_SIGNANDENCRYPT;
    // Frees the default text before the pointer is overwritten; the same goes for the application
    // URI below.
    UA_String_clear(&config.securityPolicyUri);
    config.securityPolicyUri = UA_STRING_ALLOC(policyUri);
    UA_String_clear(&config.clientDescription.applicationUri);
    config.clientDescription.applicationUri = UA_STRING_ALLOC(applicationUri.c_str());
    if (!text(security.userName).empty())
        UA_ClientConfig_setAuthenticationUsername(&config, security.userName, text(security.password).c_str());
    return true;
}

// Why a connect failed, in words commissioning can act on.
std::string reasonOf(UA_Client *client, const std::string &url, const WTSecurity &security, const TrustCheck *trust,
                     const ConnectNotes &notes, UA_StatusCode status)
{
    // Comes before the status is looked at, because a status about an untrusted certificate does
    // not say which side refused.
    if (trust && !trust->refusedThumbprint.empty())
        return "servidor OPC UA " + url + " não confiável: certificado SHA-1 " + trust->refusedThumbprint
            + " (para confiar nele, copie o certificado do servidor para " + text(security.trustFolder) + ")";
    const std::string failure = "falha na conexão OPC UA com " + url + ": " + UA_StatusCode_name(status);
    switch (status) {
    // No server there, or one that does not answer: no reason beyond the failure itself
    // (the caller tells a server away as it always has).
    case UA_STATUSCODE_BADTIMEOUT:
    case UA_STATUSCODE_BADCONNECTIONCLOSED:
    case UA_STATUSCODE_BADCONNECTIONREJECTED:
    case UA_STATUSCODE_BADCOMMUNICATIONERROR:
    case UA_STATUSCODE_BADNOTCONNECTED:
    case UA_STATUSCODE_BADDISCONNECT:
    case UA_STATUSCODE_BADSERVERNOTCONNECTED:
        // An empty reason leaves the caller's text empty, which sets this case apart from a
        // refused or misconfigured session.
        return {};
    default:
        break;
    }
    const UA_ClientConfig *config = UA_Client_getConfig(client);
    const std::string asked = config->securityMode == UA_MESSAGESECURITYMODE_NONE
        ? std::string("None")
        : text(security.policy) + " " + modeName(config->securityMode);
    if (notes.noSuitableEndpoint) {
        // What the server offers, as its endpoint list says on a discovery channel of
        // security None (a server that offers no None may not tell).
        size_t count = 0;
        UA_EndpointDescription *endpoints = nullptr;
        UA_ClientConfig discoveryConfig;
        // Zeroed first, with the logger set before the defaults are filled in, so that the
        // defaults keep this logger.
        std::memset(&discoveryConfig, 0, sizeof discoveryConfig);
        discoveryConfig.logging = &stderrLogger;
        UA_ClientConfig_setDefault(&discoveryConfig);
        discoveryConfig.timeout = requestTimeoutMs;
        // Asking for endpoints needs a channel but no session, so no user or password takes part.
        discoveryConfig.noSession = true;
        discoveryConfig.securityMode = UA_MESSAGESECURITYMODE_INVALID;
        UA_Client *discovery = UA_Client_newWithConfig(&discoveryConfig);
        std::string offered;
        if (discovery && UA_Client_getEndpoints(discovery, url.c_str(), &count, &endpoints) == UA_STATUSCODE_GOOD) {
            for (size_t i = 0; i < count; ++i) {
                const UA_String &uri = endpoints[i].securityPolicyUri;
                std::string policy(reinterpret_cast<const char *>(uri.data), uri.length);
                // Keeps what follows the hash sign of the policy URI, the short name that the
                // settings use too, such as Basic256Sha256.
                if (const size_t hash = policy.find('#'); hash != std::string::npos)
                    policy.erase(0, hash + 1);
                const std::string entry =
                    policy == "None" ? policy : policy + " " + modeName(endpoints[i].securityMode);
                if (offered.find(entry) == std::string::npos)
                    offered += (offered.empty() ? "" : ", ") + entry;
            }
            UA_Array_delete(endpoints, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
        }
        if (discovery)
            UA_Client_delete(discovery);
        const std::string user = text(security.userName).empty() ? std::string() : ", com usuário";
        // When the discovery fails as well, offered is empty and the sentence ends without the
        // list.
        return "o servidor OPC UA " + url + " não oferece " + asked + user
            + (offered.empty() ? std::string() : " (oferece: " + offered + ")");
    }
    switch (status) {
    case UA_STATUSCODE_BADUSERACCESSDENIED:
    case UA_STATUSCODE_BADIDENTITYTOKENREJECTED:
    case UA_STATUSCODE_BADIDENTITYTOKENINVALID:
        return "o servidor OPC UA " + url + " recusou o usuário ou a senha (" + UA_StatusCode_name(status) + ")";
    // A refusal by our own trust list has returned at the top, so here it is the server that did
    // not accept the station's certificate.
    case UA_STATUSCODE_BADCERTIFICATEUNTRUSTED:
    case UA_STATUSCODE_BADSECURITYCHECKSFAILED:
    case UA_STATUSCODE_BADCERTIFICATEINVALID:
        return "o servidor OPC UA " + url + " recusou o certificado da estação (" + UA_StatusCode_name(status)
            + "): o servidor precisa confiar no certificado " + text(security.certificateFile);
    default:
        return failure;
    }
}

// Null or a size of zero means the caller wants no reason, as ConnectOPC does.
void copyReason(char *target, int32_t size, const std::string &reason)
{
    if (target && size > 0)
        copyText(target, size_t(size), reason);
}

std::string numberText(double value)
{
    // Whole numbers are written without a decimal part: 3.0 gives 3. The bound lies just below 2
    // to the 53rd, up to which a double holds every whole number, and well inside long long.
    // Infinity and NaN are kept out first, as they cannot be converted to an integer.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
        return buffer;
    }
    char buffer[64];
    // The shortest text that reads back as the same double, with a point in any locale: 0.1 stays
    // 0.1. to_chars writes no closing zero, so the end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The value of a read as the station sees it.
bool fromUaVariant(const UA_Variant &in, WTVariant &out)
{
    // Cleared first, so nothing of an earlier read stays in the caller's variant. An empty value
    // leaves it that way and is a success.
    out = WTVariant{};
    if (UA_Variant_isEmpty(&in))
        return true;
    // Arrays are not taken apart; ReadOPCItem answers them with WT_E_VALUE.
    if (!UA_Variant_isScalar(&in))
        return false;
    const void *data = in.data;
    const UA_DataType *type = in.type;
    // Fills the number and its text together, so the station can use either.
    auto number = [&](double value) {
        out.kind = WT_NUMBER;
        out.number = value;
        copyText(out.text, sizeof out.text, numberText(value));
        return true;
    };
    // The bytes come with a length and no closing zero, hence the copy by length; copyText cuts
    // what does not fit.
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
    // A double holds whole numbers exactly up to 2 to the 53rd. Beyond that a 64-bit counter is
    // rounded: 9007199254740993 arrives as 9007199254740992.
    if (type == &UA_TYPES[UA_TYPES_INT64])
        return number(double(*static_cast<const UA_Int64 *>(data)));
    if (type == &UA_TYPES[UA_TYPES_UINT64])
        return number(double(*static_cast<const UA_UInt64 *>(data)));
    if (type == &UA_TYPES[UA_TYPES_FLOAT])
        return number(*static_cast<const UA_Float *>(data));
    if (type == &UA_TYPES[UA_TYPES_DOUBLE])
        return number(*static_cast<const UA_Double *>(data));
    // The stack gives both types the same layout, a length and a pointer, so one cast serves them.
    if (type == &UA_TYPES[UA_TYPES_STRING] || type == &UA_TYPES[UA_TYPES_BYTESTRING])
        return text(*static_cast<const UA_String *>(data));
    if (type == &UA_TYPES[UA_TYPES_LOCALIZEDTEXT])
        return text(static_cast<const UA_LocalizedText *>(data)->text);
    // Any other type, a date or a structure for example, is a value the station cannot take.
    return false;
}

bool parseNumber(const WTVariant &in, double &value)
{
    if (in.kind == WT_NUMBER) {
        value = in.number;
        return true;
    }
    // strnlen stops at the end of the array, in case the text fills it without a closing zero.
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
    // The whole text must be a number: 12.5 is taken, while 12,5 stops at the comma and is
    // refused, whatever the locale. An empty text is refused too, not read as 0.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Refuses what the node's type cannot hold instead of rounding or wrapping it: neither 12.5 nor
// 300 can go to a Byte, whose largest value is 255.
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
    // Initialised before anything can fail, so a refusal leaves nothing behind that would need
    // clearing.
    UA_Variant_init(&out);
    if (in.kind == WT_EMPTY)
        return true;
    // Without a known type the caller's kind decides: a number goes as a Double, a text as a
    // String.
    if (!type)
        type = in.kind == WT_NUMBER ? &UA_TYPES[UA_TYPES_DOUBLE] : &UA_TYPES[UA_TYPES_STRING];
    if (type == &UA_TYPES[UA_TYPES_STRING]) {
        // A number for a text node is written as numberText prints it, so 3.0 arrives as 3.
        const std::string text = in.kind == WT_NUMBER ? numberText(in.number)
                                                      : std::string(in.text, strnlen(in.text, sizeof in.text));
        // The variant takes over the string together with its bytes; WriteOPCItem frees both
        // through UA_Variant_clear.
        UA_String s = UA_STRING_ALLOC(text.c_str());
        UA_Variant_setScalar(&out, UA_String_new(), type);
        *static_cast<UA_String *>(out.data) = s;
        return true;
    }
    // The remaining types take a number, which may come as text: 7 with blanks around it is
    // written to an Int16 as 7, and true as 1.
    double value = 0;
    if (!parseNumber(in, value))
        return false;
    if (type == &UA_TYPES[UA_TYPES_BOOLEAN]) {
        // Any number but 0 is true.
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
    // Types without a case above cannot be written, even some that can be read, such as
    // LocalizedText.
    return false;
}

// Sorts the stack's many codes into the three a caller can act on: the item, the value, or the
// link. A status not listed counts as the link, which ReadOPCItem corrects when the server
// reported it for the item itself.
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
    // out is a valid empty value from here on, so a caller may clear it after a failure too.
    UA_DataValue_init(&out);
    UA_ReadValueId id;
    UA_ReadValueId_init(&id);
    // Borrowed, not copied: the node stays the caller's, and so the request is not cleared.
    id.nodeId = node;
    id.attributeId = UA_ATTRIBUTEID_VALUE;
    UA_ReadRequest request;
    UA_ReadRequest_init(&request);
    request.nodesToRead = &id;
    request.nodesToReadSize = 1;
    request.timestampsToReturn = UA_TIMESTAMPSTORETURN_BOTH;
    UA_ReadResponse response = UA_Client_Service_read(client, request);
    UA_StatusCode status = response.responseHeader.serviceResult;
    // Makes sure there is a result before the first one is looked at.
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
            // A deep copy, since the response and all it holds is cleared below.
            UA_DataValue_copy(&dv, &out);
        }
    }
    UA_ReadResponse_clear(&response);
    return status;
}

void browse(UA_Client *client, const UA_NodeId &parent, int depth, std::vector<std::string> &names)
{
    // The Objects folder is depth 0, so objects up to six steps below it are still opened. Visited
    // nodes are not recorded: it is the depth that ends a circle of references, and a node reached
    // by two ways is listed twice.
    if (depth > browseDepth || names.size() >= browseLimit)
        return;
    UA_BrowseRequest request;
    UA_BrowseRequest_init(&request);
    UA_BrowseDescription description;
    UA_BrowseDescription_init(&description);
    description.nodeId = parent;
    description.browseDirection = UA_BROWSEDIRECTION_FORWARD;
    // With its subtypes this follows whatever places one node beneath another, such as folders and
    // components, and leaves out references like the one to a type.
    description.referenceTypeId = UA_NODEID_NUMERIC(0, UA_NS0ID_HIERARCHICALREFERENCES);
    description.includeSubtypes = true;
    description.nodeClassMask = UA_NODECLASS_OBJECT | UA_NODECLASS_VARIABLE;
    description.resultMask = UA_BROWSERESULTMASK_NODECLASS;
    request.nodesToBrowse = &description;
    request.nodesToBrowseSize = 1;
    UA_BrowseResponse response = UA_Client_Service_browse(client, request);
    // A branch that cannot be browsed is passed over, and the names found so far stay.
    if (response.responseHeader.serviceResult == UA_STATUSCODE_GOOD && response.resultsSize == 1) {
        const UA_BrowseResult &result = response.results[0];
        for (size_t i = 0; i < result.referencesSize && names.size() < browseLimit; ++i) {
            const UA_ReferenceDescription &ref = result.references[i];
            // A node that lives on another server cannot be reached through this session.
            if (ref.nodeId.serverIndex != 0)
                continue;
            // The server's own diagnostics object is no conveyor item.
            if (ref.nodeId.nodeId.namespaceIndex == 0)
                continue;
            // Variables are listed but not opened, so what lies beneath one does not appear.
            if (ref.nodeClass == UA_NODECLASS_VARIABLE) {
                UA_String printed = UA_STRING_NULL;
                // Printed in the notation that AddOPCItem parses, for example ns=2;s=Motor, so a
                // listed name can be added as it is.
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

// Prepares a Connection, configures and connects its client, and registers it last. Every failure
// answers -1 with nothing registered; the shared pointer then takes the client and the trust list
// with it. The reason can stay empty, as it does for a server that does not answer.
WT_EXPORT int32_t ConnectOPCSecure(const char *machineName, const char *serverName, const WTSecurity *security,
                                   char *reason, int32_t reasonSize)
{
    // Emptied at once, so the caller never reads a text left from an earlier attempt.
    copyReason(reason, reasonSize, "");
    if (!serverName || !*serverName || !security) {
        copyReason(reason, reasonSize, "nenhum servidor OPC");
        return -1;
    }
    // Made before the configuration, which is given the addresses of its logger and trust list.
    auto connection = std::make_shared<Connection>();
    connection->url = endpointUrl(machineName, serverName);

    UA_ClientConfig config;
    // The configuration must start as zeros: the functions that fill in the defaults look at what
    // is already there, and the clear after a failure frees what it finds.
    std::memset(&config, 0, sizeof config);
    config.logging = &connection->logger;
    std::string why;
    if (security->mode != WT_SECURITY_NONE)
        connection->trust = std::make_unique<TrustCheck>();
    if (!configureSecurity(config, *security, connection->trust.get(), why)) {
        // No client owns the configuration yet, so it is cleared here.
        UA_ClientConfig_clear(&config);
        copyReason(reason, reasonSize, why.empty() ? "configuração OPC UA" : why);
        return -1;
    }
    config.timeout = requestTimeoutMs;
    // The client takes over what config holds, so config is not cleared after this;
    // UA_Client_delete in the destructor of Connection does it.
    connection->client = UA_Client_newWithConfig(&config);
    if (!connection->client)
        return -1;
    connection->lastAttempt = Clock::now();
    const UA_StatusCode status = UA_Client_connect(connection->client, connection->url.c_str());
    if (status != UA_STATUSCODE_GOOD) {
        copyReason(reason, reasonSize,
                   reasonOf(connection->client, connection->url, *security, connection->trust.get(),
                            connection->notes, status));
        return -1;
    }

    // Until now no other thread could know this connection, which is why connecting needed no lock
    // on it.
    std::lock_guard lock(registryMutex);
    const int32_t handle = nextConnection++;
    connections[handle] = std::move(connection);
    return handle;
}

WT_EXPORT int32_t ConnectOPC(const char *machineName, const char *serverName, int32_t /*enableBuffering*/)
{
    // The texts stay null, which the text function reads as empty: no user, no files.
    WTSecurity none{};
    none.mode = WT_SECURITY_NONE;
    return ConnectOPCSecure(machineName, serverName, &none, nullptr, 0);
}

// Works without the server, so it succeeds while the link is down. The name and the two pointers
// are neither read nor written.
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

// Walks the server anew on each call and keeps the names, so it has to come before GetOPCItemName.
// When there is no session, the list of the previous call stays.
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
    // The index starts at 0 and refers to the kept list; the server is not asked.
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
    // UA_STRING only wraps the caller's text. Parsing does not change it, which makes the
    // const_cast possible, and the node gets its own copy of an identifier text.
    if (UA_NodeId_parse(&node, UA_STRING(const_cast<char *>(itemName))) != UA_STATUSCODE_GOOD)
        return WT_E_ITEM;
    if (!c->ensureSession()) {
        // The node owns memory once parsed, so each way out before it is stored in an Item clears
        // it.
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
    // Taken before the value is cleared; it points at a type description, not into the value.
    const UA_DataType *type = value.value.type;
    // A variable with no value yet does not show its type, so the node's declared one is asked
    // for. It stays null when that fails or the stack does not know it, and toUaVariant then goes
    // by the kind of the value.
    if (UA_Variant_isEmpty(&value.value)) {
        UA_NodeId dataType;
        if (UA_Client_readDataTypeAttribute(c->client, node, &dataType) == UA_STATUSCODE_GOOD) {
            type = UA_findDataType(&dataType);
            UA_NodeId_clear(&dataType);
        }
    }
    UA_DataValue_clear(&value);
    const int32_t handle = c->nextHandle++;
    // The item takes over the node; it is not cleared here.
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
    // Set before anything that can fail at the server, so later returns leave it bad until a value
    // has been converted. A wrong handle returns earlier and leaves it untouched.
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
            // Splits the 64 bits into two halves: 0x100000002 gives low 2 and high 1.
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
    // Puts the two halves together again, the reverse of the split in ReadOPCItem. A count of 0
    // gives -109205.0, and half a day, 432000000000 ticks, gives -109204.5. The time stays UTC.
    const uint64_t ticks = (uint64_t(timeStamp->dwHighDateTime) << 32) | timeStamp->dwLowDateTime;
    // 1601-01-01 is day -109205 of the count that starts on 1899-12-30.
    constexpr double ticksPerDay = 864000000000.0;
    *date = double(ticks) / ticksPerDay - 109205.0;
    return WT_OK;
}

// Waits for the server's answer in any case, as the last argument is not used.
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
    // Converted before a session is asked for, so a value that does not fit the node is refused
    // without the server, even while the link is down.
    if (!toUaVariant(*value, found->second.type, uaValue))
        return WT_E_VALUE;
    int32_t result = WT_E_COMMUNICATION;
    if (c->ensureSession()) {
        const UA_StatusCode status = UA_Client_writeValueAttribute(c->client, found->second.node, &uaValue);
        result = status == UA_STATUSCODE_GOOD ? WT_OK : failureOf(status);
    }
    // Reached with and without a session, since the converted value owns memory either way.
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
    // Cleared before the erase, because Item has no destructor that would do it. The server is not
    // told: nothing was registered there.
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
    // Erasing nothing means the group does not exist, or was already removed.
    if (!c->groups.erase(group))
        return WT_E_HANDLE;
    // The group's items go with it, as they could no longer be reached under a valid group. erase
    // returns the next position, so the iterator advances by itself only when an item stays.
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
    // Declared before the lock on its mutex further down, so that on return the mutex is released
    // first and the connection that contains it goes afterwards.
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(registryMutex);
        const auto found = connections.find(connectionHandle);
        if (found == connections.end())
            return WT_E_HANDLE;
        // Moved out of the map, so that closing the session, which can take time, does not happen
        // while registryMutex is held. From here on calls with this handle, a second DisconnectOPC
        // included, get WT_E_HANDLE.
        c = std::move(found->second);
        connections.erase(found);
    }
    // The session closes when the last call still running on it has returned.
    std::lock_guard lock(c->mutex);
    return WT_OK;
}
