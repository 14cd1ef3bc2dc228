/*
 * Plays a controller that hands packages to a station over OPC UA, through a handshake tag, an
 * identifier tag and 32 data tags. play() and append() queue steps, and a timer drives tick(),
 * which publishes a package once the handshake reads 1 and counts it as taken after the station
 * has written 0 to both handshake and identifier. The server runs on a thread of its own, where
 * the station's reads and writes reach the callbacks, while the steps run on the simulator's
 * thread. listen() starts the server first and then the timer.
 */
#include "asuansimulator.h"

#include <open62541.h>

#include <QFile>
#include <QHash>
#include <QMutexLocker>
#include <QVariant>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace prodauto::sim {

namespace {

// One tag holds one character code, so what a package has beyond its 32nd character is not
// published.
constexpr int dataTags = 32;
constexpr int tickMs = 20;
constexpr int outageMs = 3000;

void quietLog(void *, UA_LogLevel level, UA_LogCategory, const char *msg, va_list args)
{
    if (level < UA_LOGLEVEL_ERROR)
        return;
    std::fputs("asuan server: ", stderr);
    std::vfprintf(stderr, msg, args);
    std::fputc('\n', stderr);
}

UA_Logger serverLogger{quietLog, nullptr, nullptr};

// Set while the simulator reads or writes its own tags: not the station's doing.
thread_local bool ownAccess = false;

QString dataTag(const QString &base, int index)
{
    return base + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// On success the node id holds its own copy of the text, so the local buffer may go, and the
// caller must release it with UA_NodeId_clear().
bool parseNode(const QString &text, UA_NodeId &node)
{
    const QByteArray utf8 = text.toUtf8();
    return UA_NodeId_parse(&node, UA_STRING(const_cast<char *>(utf8.constData()))) == UA_STATUSCODE_GOOD;
}

// The callbacks compare this text with the configured tag names, so a tag has to be written in the
// form UA_NodeId_print() gives, or its reads and writes are not recognised.
QString nodeIdText(const UA_NodeId &node)
{
    // Starting from the null string makes UA_NodeId_print() allocate the buffer, which is ours to
    // clear once the text is copied.
    UA_String printed = UA_STRING_NULL;
    UA_NodeId_print(&node, &printed);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(printed.data), qsizetype(printed.length));
    UA_String_clear(&printed);
    return text;
}

// Serves the write log and readInteger(). A Boolean becomes "0" or "1", so a station writing false
// counts as writing 0. A type not handled here gives its name in brackets, which readInteger()
// does not take for a number.
QString valueText(const UA_Variant &value)
{
    if (UA_Variant_isEmpty(&value))
        return {};
    if (value.type == &UA_TYPES[UA_TYPES_INT16])
        return QString::number(*static_cast<const UA_Int16 *>(value.data));
    if (value.type == &UA_TYPES[UA_TYPES_INT32])
        return QString::number(*static_cast<const UA_Int32 *>(value.data));
    if (value.type == &UA_TYPES[UA_TYPES_DOUBLE])
        return QString::number(*static_cast<const UA_Double *>(value.data));
    if (value.type == &UA_TYPES[UA_TYPES_BOOLEAN])
        return QString::number(*static_cast<const UA_Boolean *>(value.data) ? 1 : 0);
    if (value.type == &UA_TYPES[UA_TYPES_STRING]) {
        const auto *s = static_cast<const UA_String *>(value.data);
        return QString::fromUtf8(reinterpret_cast<const char *>(s->data), qsizetype(s->length));
    }
    return QStringLiteral("(%1)").arg(QString::fromLatin1(value.type->typeName));
}

// Owns the buffer and frees it at the end of its scope. A move leaves the source null, so the same
// buffer is not freed twice.
struct ByteString
{
    UA_ByteString bytes = UA_BYTESTRING_NULL;
    ByteString() = default;
    ByteString(const ByteString &) = delete;
    ByteString(ByteString &&other) noexcept : bytes(other.bytes) { other.bytes = UA_BYTESTRING_NULL; }
    ~ByteString() { UA_ByteString_clear(&bytes); }
};

bool readBytes(const QString &path, ByteString &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (UA_ByteString_allocBuffer(&out.bytes, size_t(data.size())) != UA_STATUSCODE_GOOD)
        return false;
    std::memcpy(out.bytes.data, data.constData(), size_t(data.size()));
    return true;
}

// The configuration of `security` on `port`; false with the reason.
bool configure(UA_ServerConfig &config, quint16 port, const AsuanSecurity &security, QString &error)
{
    // Without a certificate file the server gets the minimal configuration, with security None.
    // The user, the trusted certificates and allowNone are then not looked at.
    if (security.certificateFile.isEmpty()) {
        if (UA_ServerConfig_setMinimal(&config, port, nullptr) == UA_STATUSCODE_GOOD)
            return true;
        error = QStringLiteral("no server configuration");
        return false;
    }
    ByteString certificate;
    ByteString key;
    // trustList below holds shallow copies that point into these buffers, so the vector has to
    // outlive the setUp() call.
    std::vector<ByteString> trusted(size_t(security.trusted.size()));
    bool read = readBytes(security.certificateFile, certificate) && readBytes(security.privateKeyFile, key);
    std::vector<UA_ByteString> trustList;
    for (qsizetype i = 0; read && i < security.trusted.size(); ++i) {
        read = readBytes(security.trusted.at(i), trusted[size_t(i)]);
        trustList.push_back(trusted[size_t(i)].bytes);
    }
    if (!read) {
        error = QStringLiteral("cannot read the server's certificate, key or trusted certificates");
        return false;
    }
    // With allowNone the full set of policies is installed. Otherwise the secure set is used, and
    // None is added afterwards for discovery alone.
    const auto setUp = security.allowNone ? UA_ServerConfig_setDefaultWithSecurityPolicies
                                          : UA_ServerConfig_setDefaultWithSecureSecurityPolicies;
    UA_StatusCode status = setUp(&config, port, &certificate.bytes, &key.bytes, trustList.data(), trustList.size(),
                                 nullptr, 0, nullptr, 0);
    // Discovery (the endpoint list) on security None, as clients ask for it first; without
    // `allowNone` no session opens on it.
    if (status == UA_STATUSCODE_GOOD && !security.allowNone)
        status = UA_ServerConfig_addSecurityPolicyNone(&config, &certificate.bytes);
    if (status == UA_STATUSCODE_GOOD) {
        config.securityPolicyNoneDiscoveryOnly = !security.allowNone;
        // The default URI is allocated memory, so it is freed before being replaced. OPC UA
        // expects the application URI inside the server's certificate to be the same one, so the
        // certificate has to be made for this text.
        UA_String_clear(&config.applicationDescription.applicationUri);
        config.applicationDescription.applicationUri = UA_STRING_ALLOC("urn:prodauto:sim:conveyor");
        // The user logs in on a signed channel only, its password encrypted.
        const QByteArray user = security.user.toUtf8();
        const QByteArray password = security.password.toUtf8();
        // The login only points into user and password, so both must stay alive through the call
        // below.
        UA_UsernamePasswordLogin login{UA_STRING(const_cast<char *>(user.constData())),
                                       UA_STRING(const_cast<char *>(password.constData()))};
        // The password travels encrypted for the server's certificate, whatever the channel.
        const UA_ByteString tokenPolicy = UA_STRING(const_cast<char *>("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"));
        // With no user configured, anonymous sessions are let in and no login is registered. With
        // one, anonymous sessions are off and that login is the only one.
        status = UA_AccessControl_default(&config, security.user.isEmpty(), &tokenPolicy,
                                          security.user.isEmpty() ? 0 : 1, &login);
    }
    if (status != UA_STATUSCODE_GOOD) {
        error = QStringLiteral("no secure server configuration: %1").arg(QString::fromLatin1(UA_StatusCode_name(status)));
        return false;
    }
    return true;
}

} // namespace

// One run of the server: each start makes a new object and stopServing() drops it. The nodes carry
// a pointer to it as their context, through which the callbacks find the simulator, so it has to
// stay in place until the server is deleted.
struct AsuanSimulator::Server
{
    UA_Server *server = nullptr;
    std::thread thread;
    std::atomic<bool> running = false;
    // The tag names by node id text, for the write log.
    QHash<QString, QString> names;
    AsuanSimulator *owner = nullptr;

    ~Server()
    {
        // The order matters: the loop is told to end and its thread joined before the shutdown,
        // because the server must not be iterated while it is shut down and deleted.
        running = false;
        if (thread.joinable())
            thread.join();
        if (server) {
            UA_Server_run_shutdown(server);
            UA_Server_delete(server);
        }
    }
};

AsuanSimulator::AsuanSimulator(const AsuanTags &tags, Logger log, QObject *parent)
    : QObject(parent)
    , m_tags(tags)
    , m_log(std::move(log))
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &AsuanSimulator::tick);
}

AsuanSimulator::~AsuanSimulator()
{
    // Joins the server thread while the members its callbacks use still exist.
    stopServing();
}

bool AsuanSimulator::listen(quint16 port)
{
    // Remembered because goAway() later opens the server again on the same port.
    m_port = port;
    if (!startServing())
        return false;
    m_timer.start();
    return true;
}

QString AsuanSimulator::endpoint() const
{
    return QStringLiteral("opc.tcp://127.0.0.1:%1").arg(m_port);
}

// Builds a new server in a local object and hands it to m_server only once it runs. An early
// return leaves m_server as it was and lets the destructor of Server take down what was built,
// with the reason in m_error.
bool AsuanSimulator::startServing()
{
    auto s = std::make_unique<Server>();
    s->owner = this;
    UA_ServerConfig config;
    std::memset(&config, 0, sizeof config);
    config.logging = &serverLogger;
    if (!configure(config, m_port, m_security, m_error)) {
        UA_ServerConfig_clean(&config);
        return false;
    }
    config.tcpReuseAddr = true;
    // Data tags are created without a value and lose it again when a package is shorter than 32
    // characters, so variables without a value must be accepted.
    config.allowEmptyVariables = UA_RULEHANDLING_ACCEPT;
    s->server = UA_Server_newWithConfig(&config);
    if (!s->server) {
        m_error = QStringLiteral("no server");
        return false;
    }

    QStringList tags{m_tags.handshake, m_tags.identifier};
    for (int i = 0; i < dataTags; ++i)
        tags << dataTag(m_tags.data, i);
    for (const QString &tag : std::as_const(tags)) {
        UA_NodeId node;
        if (!parseNode(tag, node)) {
            m_error = QStringLiteral("not an OPC UA node id: ") + tag;
            return false;
        }
        // The namespaces up to the tag's own.
        while (UA_Server_addNamespace(s->server, "urn:prodauto:sim:asuan") < node.namespaceIndex) {
        }
        UA_VariableAttributes attr = UA_VariableAttributes_default;
        // The part after the last equals sign: "ns=1;s=Data[3]" gives "Data[3]".
        const QByteArray name = tag.section(QLatin1Char('='), -1).toUtf8();
        attr.displayName = UA_LOCALIZEDTEXT(const_cast<char *>("pt-BR"), const_cast<char *>(name.constData()));
        attr.dataType = UA_TYPES[UA_TYPES_INT16].typeId;
        attr.accessLevel = UA_ACCESSLEVELMASK_READ | UA_ACCESSLEVELMASK_WRITE;
        attr.userAccessLevel = attr.accessLevel;
        UA_Int16 zero = 0;
        // Handshake and identifier start at 0, so the first package waits until the station writes
        // 1 to the handshake. The data tags stay empty until a package is written.
        if (tag == m_tags.handshake || tag == m_tags.identifier)
            UA_Variant_setScalar(&attr.value, &zero, &UA_TYPES[UA_TYPES_INT16]);
        const UA_StatusCode added = UA_Server_addVariableNode(
            s->server, node, UA_NODEID_NUMERIC(0, UA_NS0ID_OBJECTSFOLDER), UA_NODEID_NUMERIC(0, UA_NS0ID_ORGANIZES),
            UA_QUALIFIEDNAME(node.namespaceIndex, const_cast<char *>(name.constData())),
            UA_NODEID_NUMERIC(0, UA_NS0ID_BASEDATAVARIABLETYPE), attr, s.get(), nullptr);
        if (added != UA_STATUSCODE_GOOD) {
            m_error = QStringLiteral("cannot add %1: %2").arg(tag, QString::fromLatin1(UA_StatusCode_name(added)));
            UA_NodeId_clear(&node);
            return false;
        }
        s->names.insert(tag, tag);
        UA_ValueCallback callback{};
        // Counts the station's reads, one for each tag read. The simulator's own accesses run the
        // callback on the calling thread, so the thread-local ownAccess hides just those: a
        // station's read on the server thread at the same moment is still counted.
        callback.onRead = [](UA_Server *, const UA_NodeId *, void *, const UA_NodeId *nodeId, void *nodeContext,
                             const UA_NumericRange *, const UA_DataValue *) {
            if (ownAccess)
                return;
            auto *self = static_cast<Server *>(nodeContext);
            const QString tagName = nodeIdText(*nodeId);
            if (tagName == self->owner->m_tags.identifier)
                ++self->owner->m_identifierReads;
            else if (tagName.startsWith(self->owner->m_tags.data + QLatin1Char('[')))
                ++self->owner->m_dataReads;
        };
        callback.onWrite = [](UA_Server *, const UA_NodeId *, void *, const UA_NodeId *nodeId, void *nodeContext,
                              const UA_NumericRange *, const UA_DataValue *data) {
            if (ownAccess)
                return;
            auto *self = static_cast<Server *>(nodeContext);
            const QString tagName = nodeIdText(*nodeId);
            self->owner->recordWrite(tagName, data->hasValue ? valueText(data->value) : QString());
        };
        UA_Server_setVariableNode_valueCallback(s->server, node, callback);
        UA_NodeId_clear(&node);
    }

    if (UA_Server_run_startup(s->server) != UA_STATUSCODE_GOOD) {
        m_error = QStringLiteral("cannot listen on port %1").arg(m_port);
        return false;
    }
    // Set before the thread starts, or its loop could find false and end at once.
    s->running = true;
    // Still valid after the move into m_server below: ownership changes hands, the object stays
    // where it is.
    Server *raw = s.get();
    s->thread = std::thread([raw] {
        while (raw->running)
            UA_Server_run_iterate(raw->server, true);
    });
    m_server = std::move(s);
    return true;
}

void AsuanSimulator::stopServing()
{
    // Runs the destructor of Server, which waits for the thread. The null pointer left behind is
    // what tick(), readInteger() and setWritable() test for.
    m_server.reset();
}

void AsuanSimulator::goAway(int milliseconds)
{
    // The tag values survive the outage, as a controller's memory does.
    QHash<QString, qint64> kept;
    // Read before the server stops, because readInteger() can only give -1 afterwards.
    for (const QString &tag : {m_tags.handshake, m_tags.identifier})
        kept.insert(tag, readInteger(tag));
    stopServing();
    m_log(QStringLiteral("server away for %1 ms").arg(milliseconds));
    // During the outage m_server is null and tick() returns at once, so the queued steps wait. If
    // the server cannot start again, they go on waiting.
    QTimer::singleShot(milliseconds, this, [this, kept] {
        if (!startServing()) {
            m_log(QStringLiteral("server cannot come back: ") + m_error);
            return;
        }
        // The new server begins with empty data tags. A package still waiting for its answer is
        // written again, so the station can read it after reconnecting.
        if (m_state == State::Published)
            writeData(m_current);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            UA_NodeId node;
            if (!parseNode(it.key(), node))
                continue;
            UA_Int16 v = UA_Int16(it.value());
            UA_Variant value;
            UA_Variant_setScalar(&value, &v, &UA_TYPES[UA_TYPES_INT16]);
            // Without the flag a restored 0 would reach recordWrite() and pass for the station's
            // answer to the package.
            ownAccess = true;
            UA_Server_writeValue(m_server->server, node, value);
            ownAccess = false;
            UA_NodeId_clear(&node);
        }
        m_log(QStringLiteral("server back on ") + endpoint());
    });
}

void AsuanSimulator::play(const QList<Step> &steps)
{
    // Replaces the queue but leaves m_state alone: a package already published stays, and the
    // first new step waits until it is taken.
    m_steps = steps;
    m_next = 0;
}

void AsuanSimulator::append(const QList<Step> &steps)
{
    m_steps << steps;
}

bool AsuanSimulator::isDone() const
{
    // Both parts are needed: m_next passes the end as soon as the last package is published, while
    // the station has yet to take it.
    return m_next >= m_steps.size() && m_state == State::Idle;
}

QList<AsuanWrite> AsuanSimulator::writes() const
{
    QMutexLocker lock(&m_writesMutex);
    // Returns a copy made under the lock, since the server thread may append while the caller goes
    // through the list.
    return m_writes;
}

void AsuanSimulator::recordWrite(const QString &tag, const QString &value)
{
    // Zero in the identifier is noted as DTR 0, zero in the handshake as DSR 0, in either order.
    // The flags hold until the next publish(), so a handshake that is back at 1 before the next
    // tick is not missed.
    if (tag == m_tags.identifier && value == QLatin1String("0"))
        m_sawDtr0 = true;
    if (tag == m_tags.handshake && value == QLatin1String("0"))
        m_sawDsr0 = true;
    {
        QMutexLocker lock(&m_writesMutex);
        m_writes << AsuanWrite{tag, value};
    }
    // Logged on the simulator's own thread, in the order of the writes.
    QMetaObject::invokeMethod(this, [this, tag, value] { m_log(QStringLiteral("station wrote %1 = %2").arg(tag, value)); },
                              Qt::QueuedConnection);
}

// Gives -1 for no server, a tag that does not parse, a failed read, an empty value or a text that
// is no whole number. tick() compares with 1, so each of these means that the station is not
// ready.
qint64 AsuanSimulator::readInteger(const QString &tag) const
{
    if (!m_server)
        return -1;
    UA_NodeId node;
    if (!parseNode(tag, node))
        return -1;
    UA_Variant value;
    UA_Variant_init(&value);
    qint64 result = -1;
    ownAccess = true;
    const UA_StatusCode status = UA_Server_readValue(m_server->server, node, &value);
    ownAccess = false;
    if (status == UA_STATUSCODE_GOOD && !UA_Variant_isEmpty(&value)) {
        bool ok = false;
        const qint64 n = valueText(value).toLongLong(&ok);
        if (ok)
            result = n;
    }
    UA_Variant_clear(&value);
    UA_NodeId_clear(&node);
    return result;
}

void AsuanSimulator::spoilNextPackage(int index, TagFault fault)
{
    // Only noted here. publish() applies it to one package and sets the index back to -1, which
    // means nothing to spoil.
    m_spoiledTag = index;
    m_spoil = fault;
}

void AsuanSimulator::setWritable(const QString &tag, bool writable)
{
    UA_NodeId node;
    if (!m_server || !parseNode(tag, node))
        return;
    // Reading stays allowed and only the write bit changes, so the station still sees the tag's
    // value while its writes are refused.
    UA_Byte level = UA_ACCESSLEVELMASK_READ;
    if (writable)
        level |= UA_ACCESSLEVELMASK_WRITE;
    UA_Server_writeAccessLevel(m_server->server, node, level);
    UA_NodeId_clear(&node);
}

void AsuanSimulator::refuseWrites(const QString &tag, int milliseconds)
{
    setWritable(tag, false);
    m_log(QStringLiteral("writes to %1 refused for %2 ms").arg(tag).arg(milliseconds));
    // If the server was restarted in the meantime, its new nodes are writable already and this
    // changes nothing. If it is away, setWritable() returns without doing anything.
    QTimer::singleShot(milliseconds, this, [this, tag] {
        setWritable(tag, true);
        m_log(QStringLiteral("writes to %1 taken again").arg(tag));
    });
}

void AsuanSimulator::publish(const QString &package)
{
    // Cleared before anything is written, so that answers to the previous package do not count for
    // this one.
    m_sawDsr0 = false;
    m_sawDtr0 = false;
    writeData(package);
    if (m_spoiledTag >= 0) {
        UA_NodeId node;
        if (parseNode(dataTag(m_tags.data, m_spoiledTag), node)) {
            // The first code is the tag's right value: for package "AB" and tag 1 it is 66, and
            // past the end of the package it is 0. What gets spoiled is the quality or the shape,
            // not the character.
            UA_Int16 codes[2] = {UA_Int16(m_spoiledTag < package.size() ? package.at(m_spoiledTag).unicode() : 0), 0};
            ownAccess = true;
            // Bad quality sends the right code with a sensor failure status. The other fault
            // writes an array of two, such as 66 and 0, where a single number is expected.
            if (m_spoil == TagFault::BadQuality) {
                UA_DataValue spoiled;
                UA_DataValue_init(&spoiled);
                UA_Variant_setScalar(&spoiled.value, &codes[0], &UA_TYPES[UA_TYPES_INT16]);
                spoiled.hasValue = true;
                spoiled.status = UA_STATUSCODE_BADSENSORFAILURE;
                spoiled.hasStatus = true;
                UA_Server_writeDataValue(m_server->server, node, spoiled);
            } else {
                UA_Variant value;
                UA_Variant_setArray(&value, codes, 2, &UA_TYPES[UA_TYPES_INT16]);
                UA_Server_writeValue(m_server->server, node, value);
            }
            ownAccess = false;
            UA_NodeId_clear(&node);
        }
        m_log(QStringLiteral("data tag %1 spoiled").arg(m_spoiledTag));
        m_spoiledTag = -1;
    }
    // The identifier goes to 1 last, so a station that waits for it finds the data tags already
    // written.
    ownAccess = true;
    UA_NodeId ident;
    if (parseNode(m_tags.identifier, ident)) {
        UA_Int16 one = 1;
        UA_Variant value;
        UA_Variant_setScalar(&value, &one, &UA_TYPES[UA_TYPES_INT16]);
        UA_Server_writeValue(m_server->server, ident, value);
        UA_NodeId_clear(&ident);
    }
    ownAccess = false;
}

// Needs a running server: m_server is used without a test. For "AB" tag 0 gets 65 and tag 1 gets
// 66, while tags 2 to 31 are written with an empty value, so nothing of a longer package before it
// remains.
void AsuanSimulator::writeData(const QString &package)
{
    ownAccess = true;
    for (int i = 0; i < dataTags; ++i) {
        UA_NodeId node;
        if (!parseNode(dataTag(m_tags.data, i), node))
            continue;
        UA_Variant value;
        UA_Variant_init(&value);
        UA_Int16 code = 0;
        if (i < package.size()) {
            code = UA_Int16(package.at(i).unicode());
            // The variant only points at code, which lives on the stack, so it must not be
            // cleared. The server takes its own copy when the value is written.
            UA_Variant_setScalar(&value, &code, &UA_TYPES[UA_TYPES_INT16]);
        }
        UA_Server_writeValue(m_server->server, node, value);
        UA_NodeId_clear(&node);
    }
    ownAccess = false;
}

void AsuanSimulator::tick()
{
    if (!m_server)
        return;
    // Idle looks for the next step, Published waits for the station's two zeros, and Paused does
    // nothing until a single-shot timer sets Idle again.
    switch (m_state) {
    case State::Paused:
        return;
    case State::Published:
        // Taken: the station answered DSR 0 and DTR 0.
        if (m_sawDsr0 && m_sawDtr0) {
            ++m_taken;
            m_log(QStringLiteral("package taken: ") + m_current);
            Q_EMIT packageTaken(m_current);
            m_state = State::Paused;
            // Keeps the next package back for m_pause. finished() is decided only after the pause,
            // since isDone() needs Idle, so steps appended in the meantime hold it back.
            QTimer::singleShot(m_pause, this, [this] {
                m_state = State::Idle;
                if (isDone())
                    Q_EMIT finished();
            });
        }
        return;
    case State::Idle:
        break;
    }
    // Loops because steps of an unhandled kind are passed over within the same tick. A Send step
    // is left at m_next while the handshake is not 1, so it is tried again 20 ms later.
    while (m_next < m_steps.size()) {
        const Step &step = m_steps.at(m_next);
        if (step.kind == Step::Kind::Sleep) {
            ++m_next;
            m_state = State::Paused;
            QTimer::singleShot(step.milliseconds, this, [this] { m_state = State::Idle; });
            return;
        }
        if (step.kind == Step::Kind::Disconnect) {
            ++m_next;
            // The state stays Idle here. What holds back the following steps is the missing
            // server, for the 3000 ms of the outage.
            goAway(outageMs);
            return;
        }
        if (step.kind != Step::Kind::Send) {
            ++m_next;
            continue;
        }
        // The next package when the station is ready for it.
        if (readInteger(m_tags.handshake) != 1)
            return;
        // Kept after publishing: goAway() writes it again after an outage, and packageTaken()
        // reports it.
        m_current = step.text;
        ++m_next;
        publish(m_current);
        m_state = State::Published;
        m_log(QStringLiteral("package published: ") + m_current);
        return;
    }
}

} // namespace prodauto::sim
