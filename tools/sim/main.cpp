// prodauto-sim: line equipment simulators for commissioning, the demo and the tests.
//
//   prodauto-sim scale-station --scale-pty LINK --reader-pty LINK [options]
//   prodauto-sim serial-scale  (--pty LINK | --device PATH) [options]
//   prodauto-sim serial-reader (--pty LINK | --device PATH) [options]
//   prodauto-sim tcp-scale     --port N [options]
//   prodauto-sim aplipack      --port N [options]
//   prodauto-sim torfresma     --host H --port N [options]
//   prodauto-sim wr            --host H --port N [options]
//   prodauto-sim asuan         --port N [--ident-tag ID] [--data-tag ID] [--handshake-tag ID]
//                              [--certificate F --private-key F [--trust F]... [--user U] [--allow-none]] [options]
//
// Options: --script FILE (the package sequence, see simulators.h), --send TEXT and
// --weight KG (added after the script), --pause MS after each message (default 1000),
// --interval MS between scale frames (default 100), --exit-when-done.
// --pty LINK makes a pseudo-terminal pair with socat and links its station end at LINK
// (for example $PRODAUTO_SERIAL_DIR/COM3).
// asuan serves OPC UA on opc.tcp://127.0.0.1:N; its tags are node ids (defaults: the demo
// workstation's); each script text is one package, published when the station is ready.

#include "asuansimulator.h"
#include "simulators.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace prodauto::sim;

namespace {

// The two ends of a local socket pair, made late in main. The signal handler writes to [1] and the
// event loop watches [0]. Both stay -1 until the pair exists, and the handler is installed only
// after that. They are global because a signal handler takes no context argument.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls, allocation and logging are not allowed. It only writes
// one byte with write(), which is async-signal-safe. The notifier at the end of main sees the byte
// and does the real shutdown in the event loop.
void onSignal(int)
{
    const char c = 1;
    // The result goes into an unused variable because the handler has no way to act on a failed
    // write.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// Prints the message to stderr and gives back 2, so main can report and leave with one "return
// fail(...)". Returning, rather than calling exit(), lets the destructors of main's locals run and
// release whatever was already opened.
int fail(const QString &message)
{
    QTextStream(stderr) << "prodauto-sim: " << message << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("prodauto-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Line equipment simulators of the production station."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("kind"),
                                 QStringLiteral("scale-station | serial-scale | serial-reader | tcp-scale | aplipack | "
                                                "torfresma | wr | asuan | printer"));
    const QCommandLineOption pty(QStringLiteral("pty"), QStringLiteral("Make a pseudo-terminal linked at LINK."),
                                 QStringLiteral("link"));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("Use this serial device."),
                                    QStringLiteral("path"));
    const QCommandLineOption scalePty(QStringLiteral("scale-pty"), QStringLiteral("scale-station: the scale's link."),
                                      QStringLiteral("link"));
    const QCommandLineOption readerPty(QStringLiteral("reader-pty"), QStringLiteral("scale-station: the reader's link."),
                                       QStringLiteral("link"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("The station's address."), QStringLiteral("host"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port."), QStringLiteral("port"));
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Package sequence file."),
                                    QStringLiteral("file"));
    const QCommandLineOption send(QStringLiteral("send"), QStringLiteral("A message to send."), QStringLiteral("text"));
    const QCommandLineOption weight(QStringLiteral("weight"), QStringLiteral("A weight to show."), QStringLiteral("kg"));
    const QCommandLineOption pause(QStringLiteral("pause"), QStringLiteral("Pause after each message."),
                                   QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("Time between scale frames."),
                                      QStringLiteral("ms"), QStringLiteral("100"));
    const QCommandLineOption fromStdin(QStringLiteral("stdin"),
                                       QStringLiteral("Read more script lines from standard input as they come."));
    // A default-constructed AsuanTags supplies the default values of the three tag options below,
    // so the node ids are written in one place. When an option is absent, parser.value() returns
    // that default.
    const AsuanTags demoTags;
    const QCommandLineOption identTag(QStringLiteral("ident-tag"), QStringLiteral("asuan: the identifier tag."),
                                      QStringLiteral("node id"), demoTags.identifier);
    const QCommandLineOption dataTag(QStringLiteral("data-tag"),
                                     QStringLiteral("asuan: the data tags' base name (\"[0]\" to \"[31]\" follow)."),
                                     QStringLiteral("node id"), demoTags.data);
    const QCommandLineOption handshakeTag(QStringLiteral("handshake-tag"), QStringLiteral("asuan: the station's handshake tag."),
                                          QStringLiteral("node id"), demoTags.handshake);
    const QCommandLineOption certificate(QStringLiteral("certificate"),
                                         QStringLiteral("asuan: the server's certificate (DER or PEM): serve with security."),
                                         QStringLiteral("file"));
    const QCommandLineOption privateKey(QStringLiteral("private-key"), QStringLiteral("asuan: the server's private key."),
                                        QStringLiteral("file"));
    const QCommandLineOption trust(QStringLiteral("trust"),
                                   QStringLiteral("asuan: a client certificate the server trusts (repeat for more)."),
                                   QStringLiteral("file"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("asuan: the only user that logs in (password: PRODAUTO_OPC_PASSWORD)."),
                                  QStringLiteral("name"));
    const QCommandLineOption allowNone(QStringLiteral("allow-none"),
                                       QStringLiteral("asuan: with a certificate, serve security mode None as well."));
    const QCommandLineOption exitWhenDone(QStringLiteral("exit-when-done"), QStringLiteral("Quit after the sequence."));
    parser.addOptions({pty, device, scalePty, readerPty, host, port, script, send, weight, pause, interval, fromStdin,
                       identTag, dataTag, handshakeTag, certificate, privateKey, trust, user, allowNone, exitWhenDone});
    // Handles --help and unknown options by itself and ends the process there, before any port or
    // device is opened.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return fail(QStringLiteral("name one simulator (see --help)"));
    const QString kind = positional.constFirst();

    // The start sequence is built in a fixed order: script steps, then all weights, then all
    // texts, whatever the order on the command line. For example "--send A --weight 1.5" gives the
    // weight 1.5 first and then the text A.
    QList<Step> steps;
    if (parser.isSet(script)) {
        QFile file(parser.value(script));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + file.fileName());
        QString error;
        if (!parseScript(QString::fromUtf8(file.readAll()), steps, &error))
            return fail(file.fileName() + QStringLiteral(": ") + error);
    }
    for (const QString &value : parser.values(weight)) {
        Step step;
        step.kind = Step::Kind::Weight;
        bool ok = false;
        step.weight = value.toDouble(&ok);
        if (!ok)
            return fail(QStringLiteral("bad weight ") + value);
        steps << step;
    }
    for (const QString &value : parser.values(send)) {
        Step step;
        // The step's kind is left at its default here; only the weights above set it.
        step.text = value;
        steps << step;
    }

    const Logger log = standardLogger(kind);
    const int pauseMs = parser.value(pause).toInt();
    // Keeps at least 10 ms between scale frames. "5" becomes 10, and text that is no number
    // converts to 0 and so becomes 10 as well; the default of 100 passes unchanged.
    const int intervalMs = qMax(10, parser.value(interval).toInt());
    // Returns the port, or -1 when --port is missing, not a number or outside 1 to 65535, so "0",
    // "70000" and "abc" all give -1. Callers test for a negative result before the cast to
    // quint16, which therefore never cuts off a value.
    const auto portNumber = [&]() -> int {
        bool ok = false;
        const int n = parser.value(port).toInt(&ok);
        return ok && n > 0 && n < 65536 ? n : -1;
    };
    // Opens a serial endpoint in one of two ways: a non-empty link makes a pseudo-terminal, an
    // empty one opens the device at path. On failure it logs nothing; the caller reports the
    // endpoint's errorString().
    const auto openSerial = [&](SerialEndpoint &endpoint, const QString &link, const QString &path) -> bool {
        const bool ok = link.isEmpty() ? endpoint.openDevice(path) : endpoint.createPty(link);
        if (ok)
            log(QStringLiteral("serial device ready: ") + (link.isEmpty() ? path : link));
        return ok;
    };

    // These owners outlive the event loop, and their order matters. The scale simulator and the
    // player work with raw pointers to the endpoints, and locals are destroyed in reverse order,
    // so the player goes first, then the scale, then the endpoints they point to. Only the owners
    // the chosen kind needs are filled; the others stay null, and later code tests them to tell
    // the kinds apart.
    std::unique_ptr<Endpoint> endpoint;
    std::unique_ptr<Endpoint> scaleEndpoint;
    std::unique_ptr<ScaleSimulator> scale;
    std::unique_ptr<PrinterSimulator> printer;
    std::unique_ptr<AsuanSimulator> asuan;
    // Stays empty except for the reader kinds, which set a line feed. It is handed to the player
    // before playing starts.
    QByteArray terminator;

    if (kind == QLatin1String("scale-station")) {
        auto reader = std::make_unique<SerialEndpoint>();
        auto scalePort = std::make_unique<SerialEndpoint>();
        if (!parser.isSet(scalePty) || !parser.isSet(readerPty))
            return fail(QStringLiteral("scale-station needs --scale-pty and --reader-pty"));
        if (!openSerial(*scalePort, parser.value(scalePty), {}))
            return fail(scalePort->errorString());
        // If this second open fails, the return destroys both endpoints, including the scale port
        // that had already opened.
        if (!openSerial(*reader, parser.value(readerPty), {}))
            return fail(reader->errorString());
        // The raw pointer is taken before the unique_ptr is moved on the next line. Moving hands
        // over ownership but not the object's address, so the pointer stays valid; with the two
        // lines swapped, scalePort.get() would be null. The serial and TCP scales below follow the
        // same order. The separate logger name keeps the scale's lines apart from those of the
        // reader.
        scale = std::make_unique<ScaleSimulator>(scalePort.get(), standardLogger(QStringLiteral("scale")), intervalMs);
        scaleEndpoint = std::move(scalePort);
        endpoint = std::move(reader);
        terminator = "\n";
    } else if (kind == QLatin1String("serial-scale") || kind == QLatin1String("serial-reader")) {
        // True when both options are given or neither is, so exactly one of the two must be
        // present.
        if (parser.isSet(pty) == parser.isSet(device))
            return fail(QStringLiteral("give either --pty LINK or --device PATH"));
        auto serial = std::make_unique<SerialEndpoint>();
        if (!openSerial(*serial, parser.value(pty), parser.value(device)))
            return fail(serial->errorString());
        // A scale goes into scaleEndpoint and is driven through ScaleSimulator, while a reader
        // becomes the message endpoint that the player uses directly.
        if (kind == QLatin1String("serial-scale")) {
            scale = std::make_unique<ScaleSimulator>(serial.get(), log, intervalMs);
            scaleEndpoint = std::move(serial);
        } else {
            endpoint = std::move(serial);
            terminator = "\n";
        }
    } else if (kind == QLatin1String("tcp-scale") || kind == QLatin1String("aplipack")) {
        const int n = portNumber();
        if (n < 0)
            return fail(QStringLiteral("give --port"));
        auto server = std::make_unique<TcpServerEndpoint>();
        if (!server->listen(quint16(n)))
            return fail(QStringLiteral("cannot listen on %1: %2").arg(n).arg(server->errorString()));
        log(QStringLiteral("listening on 127.0.0.1:%1").arg(n));
        if (kind == QLatin1String("tcp-scale")) {
            scale = std::make_unique<ScaleSimulator>(server.get(), log, intervalMs);
            scaleEndpoint = std::move(server);
        } else {
            endpoint = std::move(server);
        }
    } else if (kind == QLatin1String("torfresma") || kind == QLatin1String("wr")) {
        const int n = portNumber();
        if (n < 0)
            return fail(QStringLiteral("give --port"));
        // Here the simulator is the TCP client and the station listens, so there is no listen
        // result to check and the log says only that it is connecting.
        endpoint = std::make_unique<TcpClientEndpoint>(parser.value(host), quint16(n));
        log(QStringLiteral("connecting to %1:%2").arg(parser.value(host)).arg(n));
    } else if (kind == QLatin1String("asuan")) {
        const int n = portNumber();
        if (n < 0)
            return fail(QStringLiteral("give --port"));
        AsuanTags tags;
        tags.identifier = parser.value(identTag);
        tags.data = parser.value(dataTag);
        tags.handshake = parser.value(handshakeTag);
        asuan = std::make_unique<AsuanSimulator>(tags, log);
        asuan->setPause(pauseMs);
        AsuanSecurity security;
        security.certificateFile = parser.value(certificate);
        security.privateKeyFile = parser.value(privateKey);
        security.trusted = parser.values(trust);
        security.user = parser.value(user);
        // The password comes from the environment, not from an option, so it does not show among
        // the process's arguments. It is empty when the variable is not set.
        security.password = qEnvironmentVariable("PRODAUTO_OPC_PASSWORD");
        security.allowNone = parser.isSet(allowNone);
        // Certificate and key are accepted only as a pair: one without the other makes the two
        // isEmpty() results differ. With neither, the server runs without security, and the next
        // check then refuses a user.
        if (security.certificateFile.isEmpty() != security.privateKeyFile.isEmpty())
            return fail(QStringLiteral("give --certificate and --private-key together"));
        if (!security.user.isEmpty() && security.certificateFile.isEmpty())
            return fail(QStringLiteral("a user logs in only with security: give --certificate"));
        asuan->setSecurity(security);
        if (!asuan->listen(quint16(n)))
            return fail(asuan->errorString());
        log(QStringLiteral("serving ") + asuan->endpoint());
    } else if (kind == QLatin1String("printer")) {
        // A raw TCP label printer; typed or piped lines change its state (ready, paper-out,
        // head-open, stall) or make it one that only receives (receive-only, answer-status).
        const int n = portNumber();
        if (n < 0)
            return fail(QStringLiteral("give --port"));
        printer = std::make_unique<PrinterSimulator>(log);
        if (!printer->listen(quint16(n)))
            return fail(QStringLiteral("cannot listen on %1: %2").arg(n).arg(printer->errorString()));
        log(QStringLiteral("listening on 127.0.0.1:%1").arg(n));
    } else {
        return fail(QStringLiteral("unknown simulator ") + kind);
    }

    // A player is built for every kind. For asuan and printer both pointers are null, as neither
    // fills an endpoint or a scale.
    ScriptPlayer player(endpoint ? endpoint.get() : nullptr, scale.get(), log);
    // Holds only for serial-scale and tcp-scale, which have a scale port but no message endpoint.
    // Whatever the station sends to the scale is logged by its size alone. The scale-station kind
    // has a reader endpoint and is left out.
    if (!endpoint && scaleEndpoint)
        QObject::connect(scaleEndpoint.get(), &Endpoint::received, &player,
                         [&log](const QByteArray &data) { log(QStringLiteral("received %1 bytes").arg(data.size())); });
    player.setPause(pauseMs);
    player.setTerminator(terminator);
    if (parser.isSet(exitWhenDone)) {
        // Connected before play() below, so a sequence that ends at once still reaches this
        // handler. The event loop runs on for another 500 ms after the signal and then quits.
        QObject::connect(&player, &ScriptPlayer::finished, &app, [&app] { QTimer::singleShot(500, &app, &QCoreApplication::quit); });
        // For asuan the steps are given to the simulator and not to the player, so the end of the
        // sequence is reported by the simulator's own finished signal.
        if (asuan)
            QObject::connect(asuan.get(), &AsuanSimulator::finished, &app,
                             [&app] { QTimer::singleShot(500, &app, &QCoreApplication::quit); });
    }
    if (asuan)
        asuan->play(steps);
    else
        player.play(steps);

    // Lines typed or piped in later join the sequence.
    QByteArray pendingInput;
    if (parser.isSet(fromStdin)) {
        // The notifier belongs to app. The lambda takes everything else by reference, which holds
        // because those locals live until app.exec() has returned, but input by value, because
        // that pointer variable ends with this if block.
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [&, input] {
            char buffer[1024];
            // One read per activation, at most 1024 bytes. If more is waiting the descriptor stays
            // readable and the notifier fires again, so the loop is never blocked by long input.
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                // At end of input the descriptor stays readable for good. Without disabling the
                // notifier it would fire without pause and keep the processor busy.
                input->setEnabled(false);
                return;
            }
            pendingInput.append(buffer, qsizetype(n));
            // Only whole lines are handled, and the rest waits for the next read. With "A\nB" in
            // the buffer, end is 1: "A\n" is processed and "B" is kept. Cutting at a line feed
            // also never splits a UTF-8 character, since that byte does not occur inside a
            // multi-byte sequence.
            const qsizetype end = pendingInput.lastIndexOf('\n');
            if (end < 0)
                return;
            QList<Step> more;
            QString error;
            if (printer) {
                // For the printer each line is a command, not a script step. The split leaves an
                // empty piece after the last line feed, which the blank test skips along with
                // empty lines.
                for (const QString &line : QString::fromUtf8(pendingInput.left(end + 1)).split(QLatin1Char('\n'))) {
                    if (!line.trimmed().isEmpty() && !printer->command(line))
                        log(QStringLiteral("input: unknown printer command ") + line.trimmed());
                }
            } else if (!parseScript(QString::fromUtf8(pendingInput.left(end + 1)), more, &error))
                log(QStringLiteral("input: ") + error);
            else if (asuan)
                asuan->append(more);
            else
                player.append(more);
            // Removes the handled lines even when they were rejected; otherwise the same error
            // would come back with every later read. When the parser refuses a batch, none of its
            // steps are appended.
            pendingInput.remove(0, end + 1);
        });
    }

    // SIGTERM and SIGINT end the simulator cleanly (the pseudo-terminals go with it).
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        // Turns the handler's byte into an ordinary event, so the shutdown runs in the event loop
        // where logging and Qt calls are allowed.
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, &log] {
            char c;
            // The byte must be taken out, or the notifier would fire again for the same signal.
            [[maybe_unused]] const auto n = ::read(signalPipe[0], &c, 1);
            log(QStringLiteral("stopping"));
            // Ends app.exec(), so main returns and its locals are destroyed in order, closing the
            // ports and devices.
            app.quit();
        });
        // The handlers are installed only once the socket pair exists. If it could not be made,
        // both signals keep their default action and end the process directly.
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    return app.exec();
}
