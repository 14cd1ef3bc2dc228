#pragma once

// The Asuan conveyor controller: an OPC UA server publishing each package as 32
// character tags, with the controller's side of the handshake.

#include "simulators.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace prodauto::sim {

// The tag names of a conveyor, as node ids ("ns=2;s=ESTEIRA05.IDENTIFICADOR"). The data
// tags are `data` followed by "[0]" to "[31]".
struct AsuanTags
{
    QString identifier = QStringLiteral("ns=2;s=ESTEIRA05.IDENTIFICADOR");
    QString data = QStringLiteral("ns=2;s=ESTEIRA05.DADOS");
    QString handshake = QStringLiteral("ns=2;s=ESTEIRA05.CONFIRMACAO");
};

// The server's security (its application URI: urn:prodauto:sim:conveyor, which its
// certificate names). Without a certificate it serves security mode None only, to
// anonymous sessions. With one it serves Basic256Sha256, Aes128_Sha256_RsaOaep and
// Aes256_Sha256_RsaPss in Sign and SignAndEncrypt (None as well only with `allowNone`),
// to clients whose certificate is among `trusted`; with a user, only that user and
// password log in.
struct AsuanSecurity
{
    QString certificateFile;  // DER or PEM
    QString privateKeyFile;   // PEM or DER
    QStringList trusted;      // client certificates
    QString user;
    QString password;
    bool allowNone = false;
};

// One write of the station, as the server took it.
struct AsuanWrite
{
    QString tag;
    QString value;
};

// Plays packages the way the conveyor's controller does: when the station is ready
// (handshake tag 1) it writes the character codes of the next package into the data
// tags (tags past its end hold no value), sets the identifier to 1 and waits until the
// station has taken it (handshake 0 and identifier 0); then the next package. Every
// write of the station is logged and kept. The server runs on a thread of its own, so a
// station in the same process may call it from any of its threads.
class AsuanSimulator : public QObject
{
    Q_OBJECT
public:
    AsuanSimulator(const AsuanTags &tags, Logger log, QObject *parent = nullptr);
    ~AsuanSimulator() override;

    // Before listen(): the security served.
    void setSecurity(const AsuanSecurity &security) { m_security = security; }
    // Serves opc.tcp://127.0.0.1:<port>/ (every address). False with errorString().
    bool listen(quint16 port);
    QString errorString() const { return m_error; }
    QString endpoint() const;

    // The steps: a text is a package, "sleep MS" a pause, "disconnect" a server away for
    // three seconds (every session dropped). Pause after each package taken.
    void play(const QList<Step> &steps);
    void append(const QList<Step> &steps);
    void setPause(int milliseconds) { m_pause = milliseconds; }
    bool isDone() const;

    // The station's writes so far, in order.
    QList<AsuanWrite> writes() const;
    // Packages the station has taken (acknowledged) so far.
    int taken() const { return m_taken; }
    // Reads of the identifier tag and of the data tags the station made so far.
    int identifierReads() const { return m_identifierReads; }
    int dataReads() const { return m_dataReads; }
    // Stops serving for `milliseconds`: every session drops; the values stay.
    void goAway(int milliseconds);

    // Faults of one data tag: a bad quality (the server answers the tag with a bad
    // status), or a value of a type a client does not take for a character (an array).
    enum class TagFault { BadQuality, ArrayValue };
    // The next package published carries this fault in data tag `index`.
    void spoilNextPackage(int index, TagFault fault);
    // The station's writes to `tag` are refused (the tag is read-only) for `milliseconds`.
    void refuseWrites(const QString &tag, int milliseconds);

Q_SIGNALS:
    void finished();
    void packageTaken(const QString &package);

private:
    enum class State { Idle, Published, Paused };
    bool startServing();
    void stopServing();
    void tick();
    void publish(const QString &package);
    void writeData(const QString &package);
    qint64 readInteger(const QString &tag) const;
    void recordWrite(const QString &tag, const QString &value);
    void setWritable(const QString &tag, bool writable);

    struct Server;
    std::unique_ptr<Server> m_server;
    AsuanTags m_tags;
    AsuanSecurity m_security;
    Logger m_log;
    QString m_error;
    quint16 m_port = 0;
    QTimer m_timer;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    State m_state = State::Idle;
    QString m_current;
    int m_pause = 200;
    int m_spoiledTag = -1;
    TagFault m_spoil = TagFault::BadQuality;
    int m_taken = 0;
    mutable QMutex m_writesMutex;
    QList<AsuanWrite> m_writes;
    // Since the package was published: the station wrote DSR 0 and DTR 0.
    std::atomic<bool> m_sawDsr0 = false;
    std::atomic<bool> m_sawDtr0 = false;
    std::atomic<int> m_identifierReads = 0;
    std::atomic<int> m_dataReads = 0;
};

} // namespace prodauto::sim
