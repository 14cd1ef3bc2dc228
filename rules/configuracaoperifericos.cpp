/*
 * Connects a station to its line equipment and keeps the links up. The vendor decides the route:
 * an OPC session, a controller socket opened as client or as server, or a barcode reader with a
 * scale. Device signals put what arrives into the reading thread's mailboxes, while link watches
 * report outages and reopen links. Devices and watches are children of one object, which closing
 * replaces, so their signal connections end with them. OPC writes that fail or come during an
 * outage are queued and replayed in order before the link counts as up again.
 */
#include "configuracaoperifericos.h"

#include "clienteopc.h"
#include "leiturapacote.h"

#include "station/errortexts.h"
#include "station/mailbox.h"
#include "station/tf_producaoautomatizada.h"
#include "station/tthreadleitura.h"

#include "common/apperror.h"
#include "common/kavroutils.h"
#include "common/operatormessages.h"
#include "peripherals/linksettings.h"
#include "peripherals/peripheralports.h"
#include "peripherals/sockets.h"
#include "platform/db/dialect.h"
#include "platform/serial/packetsplitter.h"
#include "platform/serial/serialport.h"

#include <QEventLoop>
#include <QThreadPool>
#include <QLoggingCategory>

#include <memory>
#include <optional>
#include <QTcpSocket>
#include <QThread>

Q_LOGGING_CATEGORY(lcLineEquipment, "prodauto.rules.equipment")

namespace prodauto::rules {

using peripherals::ClientSocket;
using peripherals::ServerSocket;
using serial::DataPacket;
using serial::SerialPort;
using station::Equipment;
using station::EquipmentHealth;
using station::TThreadLeitura;

namespace statements {

namespace {
// The port of a scale item, or its "address:port" when it is reached over TCP/IP.
QString itemAddress(const QString &alias)
{
    // Q_Balanca joins its rows on this text, built once for alias x and once for pbi, so both
    // sides must come from this one expression. The alias replaces all four places marked %1.
    return QStringLiteral("COALESCE(%1.porta, %1.ip || CASE WHEN %1.ip_porta IS NOT NULL "
                          "THEN ':' || CAST(%1.ip_porta AS varchar(10)) ELSE '' END)")
        .arg(alias);
}

// Ascending with nulls last on both engines.
QString nullsLast(const QString &column)
{
    // The first key is 0 for a value and 1 for null, which puts the nulls last; the second key
    // sorts the values among themselves.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 1 ELSE 0 END, %1").arg(column);
}
} // namespace

QString Q_LinhaProducao(const db::Dialect &d)
{
    // A line that is inactive, not automated, of a company not permitted or not assigned to the
    // user gives no row, not an error. The dialect's user expression is put into the text as SQL,
    // not bound as a value.
    return QStringLiteral(
               "SELECT l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,\n"
               "       l.fornecedor_esteira_automat, l.utiliza_esteira_automatizada, l.id_layout_pre_etq_produto,\n"
               "       l.id_layout_pre_etq_quantidade, l.tipo_processo, l.codigo_fabrica,\n"
               "       l.desativar_controle_pc_produz, l.permite_selecionar_op, l.lote_abate_etiqueta_op_destino,\n"
               "       l.informar_qtde_pecas, l.possui_etapas_producao, l.localiza_op_said_prod_codbarra,\n"
               "       l.identifica_produto_produzir, l.permite_alt_dt_impres_sd_prd, l.id_layout_etq_entrada_desossa,\n"
               "       l.id_layout_pre_etq_erro, l.imprime_etiqueta_erro, l.timeout_pesagem, l.host_automatizacao,\n"
               "       l.port_automatizacao\n"
               "  FROM kavro_pcp.linha_producao l\n"
               "  JOIN kavro_fis.empresa e ON e.codigo_empresa = l.codigo_empresa\n"
               " WHERE l.id_linha_producao = :id_linha_producao\n"
               "   AND e.codigo_empresa IN (SELECT x.codigo_empresa FROM kavro.empresas_permitidas x)\n"
               "   AND l.ativa = 1\n"
               "   AND l.utiliza_esteira_automatizada = 1\n"
               "   AND EXISTS (SELECT 1 FROM kavro_pcp.usuario_linha_producao u\n"
               "                WHERE u.id_linha_producao = l.id_linha_producao\n"
               "                  AND u.usuario = TRIM(%1))")
        .arg(d.databaseUser());
}

QString Q_Balanca()
{
    // The inner query numbers the station's distinct addresses from 0, and the join gives each
    // default item the number of its address. SetarConfiguracaoBalanca uses INDICE as a position
    // in FListaDeBalanca, which is filled from Q_ListaBalanca, so a change to the order here has
    // to be matched there.
    return QStringLiteral(
               "/*ROTINASBALANCA*/\n"
               "SELECT pbi.descricao_balanca, b.id_balanca, pbi.id_parametro_balanca_item, pbi.porta,\n"
               "       pbi.id_parametro_balanca, tmp.indice, pbi.padrao, p.codigo_empresa, b.nome_modelo_balanca\n"
               "  FROM kavro_pcp.parametro_balanca_item pbi\n"
               "  JOIN kavro_pcp.balanca b ON b.id_balanca = pbi.id_balanca\n"
               "  JOIN kavro_pcp.parametro_balanca p ON p.id_parametro_balanca = pbi.id_parametro_balanca\n"
               "  JOIN (SELECT ROW_NUMBER() OVER (ORDER BY %2, %3, %4) - 1 AS indice,\n"
               "               %1 AS porta\n"
               "          FROM kavro_pcp.parametro_balanca_item x\n"
               "          JOIN kavro_pcp.parametro_balanca xp ON xp.id_parametro_balanca = x.id_parametro_balanca\n"
               "         WHERE xp.codigo_empresa = :CODIGO_EMPRESA\n"
               "           AND xp.estacao = :NOME_ESTACAO\n"
               "         GROUP BY x.porta, x.ip_porta, x.ip) tmp ON tmp.porta = %5\n"
               " WHERE pbi.padrao = 1\n"
               "   AND p.codigo_empresa = :CODIGO_EMPRESA\n"
               "   AND p.estacao = :NOME_ESTACAO\n"
               " ORDER BY pbi.padrao DESC, pbi.id_parametro_balanca_item")
        .arg(itemAddress(QStringLiteral("x")), nullsLast(QStringLiteral("x.porta")),
             nullsLast(QStringLiteral("x.ip_porta")), nullsLast(QStringLiteral("x.ip")),
             itemAddress(QStringLiteral("pbi")));
}

QString Q_ListaBalanca()
{
    // Items that share a port become one row, represented by the lowest item id; those without a
    // port share the last row. COM1 with items 7 and 9 and COM3 with item 4 give (0, COM1, 7) and
    // (1, COM3, 4).
    return QStringLiteral("/*ROTINASBALANCA*/\n"
                          "SELECT ROW_NUMBER() OVER (ORDER BY %1) - 1 AS indice,\n"
                          "       pbi.porta,\n"
                          "       MIN(pbi.id_parametro_balanca_item) AS id_parametro_balanca_item\n"
                          "  FROM kavro_pcp.parametro_balanca_item pbi\n"
                          "  JOIN kavro_pcp.parametro_balanca pb ON pb.id_parametro_balanca = pbi.id_parametro_balanca\n"
                          " WHERE pb.codigo_empresa = :CODIGO_EMPRESA\n"
                          "   AND pb.estacao = :NOME_ESTACAO\n"
                          " GROUP BY pbi.porta\n"
                          " ORDER BY 1")
        .arg(nullsLast(QStringLiteral("pbi.porta")));
}

// Gives the same columns as preLabelByAlphanumericId, so that either result can be read by the
// same code; only the key in the condition differs.
QString preLabelById()
{
    return QStringLiteral(" select pe.id_pre_etiqueta\n"
                          "      , pe.id_linha_producao\n"
                          "      , pe.amostra\n"
                          "      , pe.data_coleta_amostra\n"
                          "   from kavro_pcp.pre_Etiqueta pe\n"
                          " where  pe.id_pre_etiqueta    = :id_pre_etiqueta");
}

QString preLabelByAlphanumericId()
{
    return QStringLiteral(" select pe.id_pre_etiqueta\n"
                          "      , pe.id_linha_producao\n"
                          "      , pe.amostra\n"
                          "      , pe.data_coleta_amostra\n"
                          "   from kavro_pcp.pre_Etiqueta pe\n"
                          " where  pe.id_alfa    = :vIdAlfanumerico      ");
}

} // namespace statements

// Sets the texts only: values are bound and the queries run later, in VerificarPerifericos and
// CriaListaBalanca, so this has to come before both.
void LineResources::CriaQuerys()
{
    Q_Balanca.setSql(statements::Q_Balanca());
    Q_ListaBalanca.setSql(statements::Q_ListaBalanca());
    Q_LinhaProducao.setSql(statements::Q_LinhaProducao(Q_LinhaProducao.dialect()));
    Q_Aux.setSql(QString());
}

namespace {

// Runs `work` on a thread of its own and returns its result; meanwhile the screen's events
// go on (painting, timers, sockets), but no input of the operator.
template<typename Work>
auto awayFromTheScreen(Work work) -> decltype(work())
{
    // The worker writes to result and uses work through references into this stack frame, so the
    // function must not return before the thread has ended; the wait() below sees to that.
    std::optional<decltype(work())> result;
    std::unique_ptr<QThread> worker(QThread::create([&result, &work] { result.emplace(work()); }));
    QEventLoop loop;
    // Queued, the quit waits in this thread's event queue until the loop runs. A direct quit from
    // work that ends before exec() would have no effect, and the loop would then wait for good.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    // Operator input is held back, not lost: Qt delivers it once events are processed without this
    // flag. Timers and sockets do run here, so other code of this thread can be entered during the
    // wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    // Filled once work has returned. The work must handle its own exceptions, because one that
    // leaves the thread function ends the program.
    return std::move(*result);
}

void warn(const QString &text)
{
    OperatorMessages::instance().warning(QStringLiteral(".:: Advertência ::."), text);
}

QString characterOf(qint32 code)
{
    // Code 0 means that no character is configured and gives an empty string, not a string holding
    // a NUL. Code 2 gives the one character U+0002.
    return code == 0 ? QString() : QString(QChar(char16_t(code)));
}

} // namespace

// m_devices serves as parent and signal context of the devices and watches: deleting it deletes
// them and ends the connections made with it as context.
StationLineEquipment::StationLineEquipment(std::shared_ptr<LineResources> resources)
    : m_resources(std::move(resources))
    , m_devices(std::make_unique<QObject>())
{
}

StationLineEquipment::~StationLineEquipment() = default;

bool StationLineEquipment::prepare(TThreadLeitura &thread)
{
    // Stored before any device is made, because the signal handlers copy the mailbox pointer, and
    // the watches the thread pointer, at the moment they are connected.
    m_mailboxes = &thread.mailboxes();
    m_thread = &thread;
    m_resources->CriaQuerys();
    if (thread.vEsteira == station::vendor::Asuan)
        return ConectarEsteiraAsuan(thread);
    return VerificarPerifericos(thread);
}

// Records and reports the error but stops nothing: whether the start goes on is decided by what
// the caller returns afterwards. A second call replaces vERRO, so the last error is the one left
// there.
void StationLineEquipment::setupError(TThreadLeitura &thread, const QString &erro, const QString &detail)
{
    thread.vERRO = erro;
    // The form is reached through a global pointer that can be null; the error is then still kept
    // in the thread and logged.
    if (station::TF_ProducaoAutomatizada *form = station::F_ProducaoAutomatizada) {
        form->vErroThread = true;
        form->vReiniciaThread = false;
    }
    if (!detail.isEmpty())
        thread.Monitoragem(erro + QStringLiteral(" - ") + detail);
    qCWarning(lcLineEquipment).noquote() << erro << detail;
    thread.journalStationEvent(erro);
}

bool StationLineEquipment::ConectarEsteiraAsuan(TThreadLeitura &thread)
{
    LineResources &r = *m_resources;
    // The last index, not the count: tags 0 to 31 make 32 data tags, and with the handshake and
    // identifier tags 34 registrations.
    constexpr int QtdeTagLeitura = 31;
    std::shared_ptr<const opc::WTClientLibrary> library;
    try {
        // Loaded before the query runs, so library is null only when the load itself failed. After
        // an error in the parameters the setup goes on with the tag names the thread holds.
        library = opc::WTClientLibrary::load(opc::WTClientLibrary::defaultPath());
        db::SqlQuery Q_ParametrosPLC(QStringLiteral("Data_Base"), statements::Q_ParametrosPLC());
        Q_ParametrosPLC.bind(QStringLiteral("codigo_empresa"), thread.form().Q_Empresa.toInt(QStringLiteral("CODIGO_EMPRESA")))
            .bind(QStringLiteral("estacao"), thread.form().edtestacao)
            .exec();
        if (Q_ParametrosPLC.isEmpty())
            throw prodauto::AppError(QStringLiteral("a estação %1 não tem parâmetros de balança nesta empresa").arg(thread.form().edtestacao));
        thread.TagServer = Q_ParametrosPLC.toString(QStringLiteral("PLC_TAG_SERVER"));
        thread.TagIdent = Q_ParametrosPLC.toString(QStringLiteral("PLC_TAG_IDENTIFICADOR"));
        thread.TagRead = Q_ParametrosPLC.toString(QStringLiteral("PLC_TAG_READ_ITEM1"));
        thread.TagWrite = Q_ParametrosPLC.toString(QStringLiteral("PLC_TAG_WRITE_ITEM1"));
    } catch (const std::exception &e) {
        setupError(thread, station::ERROR_9994, prodauto::messageOf(e));
    }
    // Without the library there is nothing to connect to: the row above says why, and the
    // station runs without packages.
    if (!library)
        return true;

    r.clienteOPC = std::make_shared<ClienteOPC>(library);
    // The connection, the server's item list and the 34 registrations wait on the network:
    // they run on a worker while the screen goes on drawing; the outcome is handled here.
    QStringList tags{thread.TagWrite, thread.TagIdent};
    // Runs parallel to tags: the same index gives a tag and its class. The two single tags come
    // first and take registration numbers 1 and 2, so data tag i gets number i + 3.
    QList<int> classes{ClienteOPC::classeEscrita, ClienteOPC::classeIdentificador};
    for (int i = 0; i <= QtdeTagLeitura; ++i) {
        tags << thread.TagRead + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        classes << i;
    }
    struct SetUp
    {
        ClienteOPC::Conexao conexao = ClienteOPC::Conexao::Falhou;
        QString motivo;     // why the connection was refused
        QList<bool> added;  // per tag, in order; the data tags end at the first refused
    };
    // The worker gets copies and a shared pointer to the client, and hands back a plain result, so
    // it touches neither the thread object nor the form. The security settings are read in the
    // capture, which means on the calling thread before the worker starts.
    const SetUp setUp = awayFromTheScreen([client = r.clienteOPC, server = thread.TagServer, tags, classes,
                                           security = opc::OpcSecurity::fromSettings()] {
        SetUp result;
        result.conexao = client->ConectaServidorOPC(server, security, &result.motivo);
        if (result.conexao != ClienteOPC::Conexao::Conectado)
            return result;
        for (qsizetype i = 0; i < tags.size(); ++i) {
            result.added << client->AdicionaItemOPC(tags.at(i), classes.at(i));
            // A refused data tag ends the registration. Classes 98 and 99 lie above 31, so after a
            // refused handshake or identifier tag the remaining ones are still tried.
            if (!result.added.constLast() && classes.at(i) <= QtdeTagLeitura)
                break;
        }
        return result;
    });
    const ClienteOPC::Conexao conexao = setUp.conexao;
    if (conexao == ClienteOPC::Conexao::Recusada) {
        // No server at that address, or its security refused: the operator is told (with
        // the reason, e.g. the thumbprint of a server certificate not trusted), and the
        // station stays off.
        const QString detail = setUp.motivo.isEmpty() ? thread.TagServer : thread.TagServer + QStringLiteral(" - ") + setUp.motivo;
        warn(setUp.motivo.isEmpty() ? station::ERROR_9995 : station::ERROR_9995 + QLatin1Char('\n') + setUp.motivo);
        setupError(thread, station::ERROR_9995, detail);
        // With the client gone, later writes, reconnections and the disconnect find nothing to
        // work on and return at once.
        r.clienteOPC.reset();
        return false;
    }
    // Unlike a refusal, this lets the start go on: the error is recorded and true returned. No
    // watch is made on this path, so the link is not tried again from here.
    if (conexao == ClienteOPC::Conexao::Falhou) {
        setupError(thread, station::ERROR_9995, thread.TagServer);
        return true;
    }

    // Goes by the size of added, which is shorter than tags when a data tag was refused: the tags
    // after it were not tried and are not reported.
    for (qsizetype i = 0; i < setUp.added.size(); ++i) {
        if (setUp.added.at(i))
            continue;
        setupError(thread, station::ERROR_9996, tags.at(i));
        // A data tag raises two errors. The second call overwrites vERRO, which therefore ends as
        // ERROR_9993, while both are written to the journal.
        if (classes.at(i) <= QtdeTagLeitura)
            setupError(thread, station::ERROR_9993, QString());
    }
    watchOpcLink();
    return true;
}

void StationLineEquipment::watchOpcLink()
{
    LineResources &r = *m_resources;
    m_opcWatch = makeWatch(Equipment::Conveyor, QStringLiteral("servidor OPC %1").arg(r.clienteOPC->servidor()), [this] { reconnectOpc(); });
    const QPointer<peripherals::LinkWatch> watch = m_opcWatch;
    r.opcLinkDown = false;
    // The flag goes up at once in the calling thread, so that the next write is queued, while the
    // watch is told by a queued call in its own thread. The resources are captured as a plain
    // pointer because the function is stored inside them: a shared one would keep them alive
    // through themselves.
    r.opcLinkLost = [watch, resources = m_resources.get()](const QString &reason) {
        resources->opcLinkDown = true;
        QMetaObject::invokeMethod(
            watch, [watch, reason] {
                if (watch)
                    watch->linkDown(reason);
            },
            Qt::QueuedConnection);
    };
}

void StationLineEquipment::reconnectOpc()
{
    LineResources &r = *m_resources;
    // One attempt at a time: a second one would copy the same pending writes and send them to the
    // controller twice.
    if (!r.clienteOPC || !m_opcWatch || m_opcReconnecting)
        return;
    // Opening a session waits on the network (a server away answers after its time-out):
    // the attempt runs on a worker, and its outcome comes back here.
    m_opcReconnecting = true;
    const std::shared_ptr<ClienteOPC> client = r.clienteOPC;
    // A copy, so that the worker does not walk the list while new writes are added to it; the
    // outcome handler below brings the two together again.
    const QList<std::pair<int, QString>> writes = m_opcPendingWrites;
    const QPointer<peripherals::LinkWatch> watch = m_opcWatch;
    QThreadPool::globalInstance()->start([this, client, writes, watch] {
        QString failure;
        qsizetype written = 0;
        // The library opens a new session on the first call that finds the old one gone;
        // a tag that answers with a fault of its own still says the session is there.
        QString motivo;
        bool sessaoPerdida = false;
        // Reading the identifier tag serves as the probe. Only a failure marked as a lost session
        // ends the attempt; a fault of the tag itself lets the writes go ahead.
        if (!client->LerClasse(ClienteOPC::classeIdentificador, &motivo, &sessaoPerdida) && sessaoPerdida) {
            failure = station::ERROR_9996 + QStringLiteral(" - ") + motivo;
        } else {
            // The handshake the controller missed, in its order, before the station reads again.
            for (const auto &[classe, valor] : writes) {
                if (!client->EscreveItemOPC(classe, valor, &motivo)) {
                    // Stopping at the first refused write keeps the order: nothing behind it may
                    // reach the controller before it.
                    failure = station::ERROR_9998 + QStringLiteral(" - ") + motivo;
                    break;
                }
                ++written;
            }
        }
        // The watch goes with the equipment: when it is gone, so is the outcome's use.
        QMetaObject::invokeMethod(
            watch,
            [this, watch, failure, written] {
                m_opcReconnecting = false;
                // Only what was written leaves the front of the queue. With five writes and the
                // third refused, written is 2, and the next attempt starts with the third. Writes
                // added meanwhile stay at the end; qMin covers a list that disconnect has emptied
                // in between.
                m_opcPendingWrites.remove(0, qMin(written, m_opcPendingWrites.size()));
                if (!watch)
                    return;
                if (!failure.isEmpty()) {
                    watch->linkDown(failure);
                    return;
                }
                if (!m_opcPendingWrites.isEmpty()) {
                    // Written while this attempt ran: the next attempt takes them at once.
                    QMetaObject::invokeMethod(watch, [this] { reconnectOpc(); }, Qt::QueuedConnection);
                    return;
                }
                // Lowered only once the queue is empty. Earlier, a new write would go straight to
                // the server and overtake those still waiting.
                m_resources->opcLinkDown = false;
                watch->linkUp();
            },
            Qt::QueuedConnection);
    });
}

bool StationLineEquipment::VerificarPerifericos(TThreadLeitura &thread)
{
    LineResources &r = *m_resources;
    const station::StationFormCopy &form = thread.form();
    // The company row described as TODAS stands for all lines together. It has no line of its own,
    // so the line query is bound to id 0 and the settings come from a line of the vendor chosen
    // below.
    const bool allLines = form.Q_Empresa.toString(QStringLiteral("DESCRICAO")) == QLatin1String("TODAS");

    r.Q_LinhaProducao.clearBindings();
    r.Q_LinhaProducao.bind(QStringLiteral("id_linha_producao"),
                           allLines ? qint64(0) : form.Q_Empresa.toInt(QStringLiteral("ID_LINHA_PRODUCAO")))
        .exec();
    r.vHabilitado_UE = form.Q_Parametros.toInt(QStringLiteral("HABILITADO_UE")) == 1;

    // The vendor of the pseudo-line: the first kind of conveyor line the user has.
    const db::SqlQuery *vendorLines = nullptr;
    // The order of the tests is the priority: for a user who has lines of the second and the third
    // vendor, the second is taken. When no list has rows, vEsteira keeps its value and vendorLines
    // stays null.
    if (allLines) {
        if (!form.Q_ValidaTodasLinhasAplipack.isEmpty()) {
            thread.vEsteira = station::vendor::Aplipack;
            vendorLines = &form.Q_ValidaTodasLinhasAplipack;
        } else if (!form.Q_ValidaTodasLinhasTorfresma.isEmpty()) {
            thread.vEsteira = station::vendor::Torfresma;
            vendorLines = &form.Q_ValidaTodasLinhasTorfresma;
        } else if (!form.Q_ValidaTodasLinhasWRAutomacao.isEmpty()) {
            thread.vEsteira = station::vendor::WRAutomacao;
            vendorLines = &form.Q_ValidaTodasLinhasWRAutomacao;
        }
    }
    // The connection settings: the line's own, or those of the vendor's first line.
    const auto setting = [&](const QString &column) {
        if (!vendorLines)
            return r.Q_LinhaProducao.value(column);
        // The move to the first row is made on a copy, because the form's query is only reachable
        // as const here.
        db::SqlQuery first = *vendorLines;
        first.first();
        return first.value(column);
    };

    // A controller link that cannot be opened at all (no address, the port taken by
    // another program) is a failed start: a station shown running must be listening.
    if (thread.vEsteira == station::vendor::Aplipack)
        return openControllerClient(setting(QStringLiteral("HOST_AUTOMATIZACAO")).toString(),
                                    setting(QStringLiteral("PORT_AUTOMATIZACAO")).toInt());
    // For these two vendors the station listens and the controller connects; for the one before,
    // the station is the client. The line id selects the access settings of the port.
    if (thread.vEsteira == station::vendor::Torfresma || thread.vEsteira == station::vendor::WRAutomacao)
        return openControllerServer(thread.vEsteira, setting(QStringLiteral("ID_LINHA_PRODUCAO")).toLongLong(),
                                    setting(QStringLiteral("PORT_AUTOMATIZACAO")).toInt());

    // A scale station: the barcode reader and the scale of the workstation.
    ComPortLeitor = new SerialPort(m_devices.get());
    DataPacketLeitor = new DataPacket(m_devices.get());
    QObject::connect(DataPacketLeitor, &DataPacket::packetReceived, m_devices.get(),
                     [mailboxes = m_mailboxes](const QString &packet) {
                         mailboxes->vRetornoComPortLeitor.put(station::trimmedText(packet));
                     });

    const qint64 company = form.Q_Empresa.toInt(QStringLiteral("CODIGO_EMPRESA"));
    r.Q_Balanca.clearBindings();
    r.Q_Balanca.bind(QStringLiteral("NOME_ESTACAO"), kavro::NomeTerminal())
        .bind(QStringLiteral("CODIGO_EMPRESA"), company)
        .exec();
    // Without a default item for this terminal and company there are no parameters to load, so the
    // start fails before a scale device is made.
    if (r.Q_Balanca.isEmpty()) {
        warn(QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
        return false;
    }
    r.Q_Balanca.first();

    // Has to precede the configuration steps: SetarConfiguracaoBalanca uses the packet splitter
    // and the scale socket made here without testing them for null.
    makeScaleDevices();
    r.parametrizado = true;
    // The parameters belong to the first row, the default item with the lowest id. The reader, the
    // generic scale and the scale connection below are all set up from them.
    r.parametroPeriferico = peripherals::CarregarParametrizacaoPeriferico(
        qint32(company), kavro::NomeTerminal(), qint32(r.Q_Balanca.toInt(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))));

    // Fills the list from which SetarConfiguracaoBalanca takes its serial port, so it has to run
    // first.
    CriaListaBalanca(thread);
    SetarConfiguracaoLeitor();
    if (r.parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        SetarConfiguracaoBalancaGenerica();
    thread.pesagemAtiva = false;
    SetarConfiguracaoBalanca();
    return true;
}

bool StationLineEquipment::openControllerClient(const QString &host, int port)
{
    ssClientAutomatizacao = new ClientSocket(m_devices.get());
    ssClientAutomatizacao->setLinkBounds(peripherals::LinkSettings::standard());
    // The rule decides from the text received so far whether a message is complete, so one message
    // may arrive in several pieces and still reach the mailbox whole.
    ssClientAutomatizacao->setMessageRule([](const QByteArray &text) {
        return LeituraPacote::messageCompleteness(station::vendor::Aplipack, text);
    });
    ssClientAutomatizacao->setIncompleteLimitMs(peripherals::LinkSettings::standard().incompleteMessageMs);
    QObject::connect(ssClientAutomatizacao, &ClientSocket::messageReceived, m_devices.get(),
                     [mailboxes = m_mailboxes](const QByteArray &message, bool oversized) {
                         // Latin-1 gives each byte the character of the same code, so no byte is
                         // lost or merged. Connection 0 marks the client link, which has a single
                         // peer and needs no number.
                         mailboxes->vRetornossClientAutomatizacao.push({QString::fromLatin1(message), 0, oversized});
                     });
    QObject::connect(ssClientAutomatizacao, &ClientSocket::messageDropped, m_devices.get(),
                     [this](const QByteArray &text, const QString &reason) { logDroppedText(0, text, reason); });
    if (!ssClientAutomatizacao->isActive()) {
        ssClientAutomatizacao->close();
        // Holds the calling thread for a quarter of a second between close and open.
        QThread::msleep(250);
        ssClientAutomatizacao->setHost(host);
        ssClientAutomatizacao->setPort(port);
        if (!ssClientAutomatizacao->open()) {
            warn(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + ssClientAutomatizacao->errorString());
            return false;
        }
    }
    // Reached only after open() has accepted the settings: a link that cannot even be started is a
    // failed start, and the watch deals with what happens later.
    watchSocket(ssClientAutomatizacao, Equipment::Conveyor, QStringLiteral("controlador Aplipack %1:%2").arg(host.trimmed()).arg(port));
    peripherals::VerificarConexaoSocket(ssClientAutomatizacao);
    return true;
}

peripherals::LinkWatch *StationLineEquipment::makeWatch(Equipment equipment, const QString &name,
                                                       std::function<void()> reopen)
{
    // As a child of m_devices the watch ends with the devices it guards, and linkWatches finds it
    // there.
    auto *watch = new peripherals::LinkWatch(name, std::move(reopen), m_devices.get());
    // The thread object may go before the watch does; the guarded pointer then reads null and the
    // handlers return without reporting.
    const QPointer<TThreadLeitura> thread = m_thread;
    QObject::connect(watch, &peripherals::LinkWatch::outage, watch,
                     [thread, equipment](const QString &device, const QString &reason) {
                         if (!thread)
                             return;
                         // Each change is reported twice: as a link event, and as the health of
                         // the equipment. An outage maps to Failed and a restored link to Working.
                         thread->reportLinkOutage(device, reason);
                         thread->reportEquipment(equipment, EquipmentHealth::Failed, device + QStringLiteral(": ") + reason);
                     });
    QObject::connect(watch, &peripherals::LinkWatch::restored, watch, [thread, equipment](const QString &device) {
        if (!thread)
            return;
        thread->reportLinkRestored(device);
        thread->reportEquipment(equipment, EquipmentHealth::Working, device);
    });
    return watch;
}

void StationLineEquipment::watchSocket(ClientSocket *socket, Equipment equipment, const QString &name)
{
    // The reopen function may run after the socket has been deleted, so it tests a guarded
    // pointer. It passes on no result, because the socket's own signals tell the watch how the
    // attempt went.
    const QPointer<ClientSocket> link = socket;
    peripherals::LinkWatch *watch = makeWatch(equipment, name, [link] {
        if (link)
            link->open();
    });
    QObject::connect(socket, &ClientSocket::connected, watch, &peripherals::LinkWatch::linkUp);
    // A device that answers its connection is seen working.
    const QPointer<TThreadLeitura> thread = m_thread;
    // Reports Working at each connection, the first one included, without depending on the watch's
    // restored signal.
    QObject::connect(socket, &ClientSocket::connected, watch, [thread, equipment, name] {
        if (thread)
            thread->reportEquipment(equipment, EquipmentHealth::Working, name);
    });
    QObject::connect(socket, &ClientSocket::disconnected, watch,
                     [watch] { watch->linkDown(QStringLiteral("conexão encerrada")); });
    QObject::connect(socket, &ClientSocket::errorOccurred, watch, [watch, link](const QString &message) {
        // An error on a connection that stays up (a refused write) is no outage.
        if (link && !link->isConnected())
            watch->linkDown(message);
    });
}

void StationLineEquipment::watchSerialPort(SerialPort *port, Equipment equipment, const QString &name)
{
    // No port, or a port without a name, gets no watch: there is no device that could be reopened,
    // and an outage would be reported for equipment that is not configured.
    if (!port || port->portName().trimmed().isEmpty())
        return;
    const QPointer<SerialPort> link = port;
    // The reopen function needs the watch, which exists only after makeWatch has returned. The
    // shared cell is captured empty and filled afterwards; the pointer in it owns nothing, so the
    // watch does not keep itself alive.
    auto self = std::make_shared<QPointer<peripherals::LinkWatch>>();
    peripherals::LinkWatch *watch = makeWatch(equipment, name, [link, self] {
        if (!link || !*self)
            return;
        // Here the reopen function reports the outcome itself, while for a socket the signals do
        // it. After a good open the buffers are cleared, so that the next packet does not begin
        // with leftover bytes.
        if (link->open()) {
            link->clear();
            (*self)->linkUp();
        } else {
            (*self)->linkDown(link->errorString());
        }
    });
    *self = watch;
    QObject::connect(port, &SerialPort::lost, watch, [watch](const QString &reason) { watch->linkDown(reason); });
    // A port missing at the start is opened as soon as its device appears.
    if (!port->isOpen())
        watch->linkDown(port->errorString());
}

// Searches the children of m_devices, so it covers the OPC, socket and serial watches alike and
// gives an empty list once closing has replaced that object.
QList<peripherals::LinkWatch *> StationLineEquipment::linkWatches() const
{
    return m_devices->findChildren<peripherals::LinkWatch *>();
}

void StationLineEquipment::logDroppedText(quint64 connection, const QByteArray &text, const QString &reason)
{
    // Shown as received, control characters as codes, and not beyond what a log line holds.
    QString shown;
    // At most 200 bytes are shown. A control byte 0x02 appears as <02>; bytes from 0x80 up are
    // shown as their Latin-1 characters.
    for (const char c : text.left(200))
        shown += quint8(c) < 0x20 || quint8(c) == 0x7f ? QStringLiteral("<%1>").arg(quint8(c), 2, 16, QLatin1Char('0'))
                                                       : QString(QLatin1Char(c));
    // Gives the full length, not the part left out: a text of 350 bytes shows 200 of them and then
    // 350 as the size.
    if (text.size() > 200)
        shown += QStringLiteral("... (%1 bytes)").arg(text.size());
    // Connection 0 is the client link and is logged without a number. The received text is put in
    // last, or together with the reason, so a percent sign and digit inside it are not taken for a
    // placeholder.
    const QString line = connection > 0
        ? QStringLiteral("Mensagem descartada (%1), conexão %2: %3").arg(reason).arg(connection).arg(shown)
        : QStringLiteral("Mensagem descartada (%1): %2").arg(reason, shown);
    qCWarning(lcLineEquipment).noquote() << line;
    if (m_thread)
        m_thread->Monitoragem(line);
}

bool StationLineEquipment::openControllerServer(const QString &vendor, qint64 line, int port)
{
    QString invalid;
    // An invalid setting gives no value and ends the start with its reason, before a port is
    // opened.
    const std::optional<peripherals::ControllerPortSettings> access = peripherals::ControllerPortSettings::forLine(line, &invalid);
    if (!access) {
        warn(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + invalid);
        return false;
    }
    ssServerAutomatizacao = new ServerSocket(m_devices.get());
    ssServerAutomatizacao->setListenAddress(access->listenAddress);
    // The senders, the message rule and the handlers are all set before open(), because
    // controllers may connect as soon as the port listens.
    ssServerAutomatizacao->setAllowedSenders(access->senders);
    QObject::connect(ssServerAutomatizacao, &ServerSocket::senderRefused, m_devices.get(),
                     [this, port, group = access->sendersGroup](const QHostAddress &address, bool lastReported) {
                         reportRefusedSender(address, port, group, lastReported);
                     });
    ssServerAutomatizacao->setMessageRule(
        [vendor](const QByteArray &text) { return LeituraPacote::messageCompleteness(vendor, text); });
    ssServerAutomatizacao->setIncompleteLimitMs(peripherals::LinkSettings::standard().incompleteMessageMs);
    QObject::connect(ssServerAutomatizacao, &ServerSocket::messageReceived, m_devices.get(),
                     [mailboxes = m_mailboxes](quint64 connection, const QByteArray &message, bool oversized) {
                         // The connection number travels with the message, so that the answer can
                         // go back through sendToController to the controller that sent it.
                         mailboxes->vRetornossServerAutomatizacao.push({QString::fromLatin1(message), connection, oversized});
                     });
    QObject::connect(ssServerAutomatizacao, &ServerSocket::messageDropped, m_devices.get(),
                     [this](quint64 connection, const QByteArray &text, const QString &reason) {
                         logDroppedText(connection, text, reason);
                     });
    // The controller connects to the station: its connection is the conveyor seen working.
    const QPointer<TThreadLeitura> thread = m_thread;
    // No watch is made on the listening side: the station cannot call the controller back and
    // waits for it to connect again.
    QObject::connect(ssServerAutomatizacao, &ServerSocket::clientConnected, m_devices.get(), [thread] {
        if (thread)
            thread->reportEquipment(Equipment::Conveyor, EquipmentHealth::Working);
    });
    if (!ssServerAutomatizacao->isActive()) {
        ssServerAutomatizacao->close();
        QThread::msleep(250);
        ssServerAutomatizacao->setPort(port);
        if (!ssServerAutomatizacao->open()) {
            warn(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + ssServerAutomatizacao->errorString());
            return false;
        }
    }
    const QString listening = QStringLiteral("Porta %1 do controlador em %2")
                                  .arg(port)
                                  .arg(access->listenAddress == QHostAddress(QHostAddress::Any) ? QStringLiteral("todos os endereços")
                                                                                                : access->listenAddress.toString());
    // sendersSet tells an empty list from a missing one: an empty list admits nobody, a missing
    // one admits any address. The three branches make the case in force visible in the log.
    if (access->sendersSet && access->senders.allowsNobody()) {
        // A fresh install whose controllers are not listed yet: each is refused and journaled.
        const QString closed = listening + QStringLiteral(": nenhum remetente permitido (allowedSenders %1 vazio)").arg(access->sendersGroup);
        qCWarning(lcLineEquipment).noquote() << closed;
        if (m_thread)
            m_thread->Monitoragem(closed);
    } else if (access->sendersSet) {
        qCInfo(lcLineEquipment).noquote() << listening + QStringLiteral(", remetentes permitidos (%1): %2").arg(access->sendersGroup, access->senders.toString());
    } else {
        // A station upgraded from before the setting keeps taking its controllers.
        const QString open = listening + QStringLiteral(" aceita conexões de qualquer endereço: "
                                                        "defina allowedSenders em [links] ou [line%1] do arquivo de configuração").arg(line);
        qCWarning(lcLineEquipment).noquote() << open;
        if (m_thread)
            m_thread->Monitoragem(open);
    }
    return true;
}

void StationLineEquipment::reportRefusedSender(const QHostAddress &address, int port, const QString &group, bool lastReported)
{
    QString text = QStringLiteral("Conexão recusada de %1 na porta %2 do controlador: endereço fora dos remetentes "
                                  "permitidos (allowedSenders %3); nada do que enviar é lido")
                       .arg(address.toString())
                       .arg(port)
                       .arg(group);
    // Added to the last address that is reported, so that the silence about later refusals is not
    // read as their absence.
    if (lastReported)
        text += QStringLiteral(". Outros endereços recusados não serão mais registrados até a estação reiniciar");
    qCWarning(lcLineEquipment).noquote() << text;
    // The log line above is written in any case; the monitor and the journal need the thread.
    if (!m_thread)
        return;
    m_thread->Monitoragem(text);
    m_thread->journalLinkEvent(text);
}

void StationLineEquipment::makeScaleDevices()
{
    // For a serial scale this port is only a placeholder, as SetarConfiguracaoBalanca puts the
    // matching port of the list in its place. For a network scale it is closed there.
    ComPortBalanca = new SerialPort(m_devices.get());
    DataPacketBalanca = new DataPacket(m_devices.get());
    QObject::connect(DataPacketBalanca, &DataPacket::packetReceived, m_devices.get(),
                     [mailboxes = m_mailboxes](const QString &packet) {
                         mailboxes->vRetornoComPortBalanca.put(station::trimmedText(packet));
                     });
    ssClientBalanca = new ClientSocket(m_devices.get());
    ssClientBalanca->setLinkBounds(peripherals::LinkSettings::standard());
    // Unlike the controller sockets, this one has no message rule: pieces are appended as they
    // arrive, and whoever reads the mailbox has to find where a reading starts and ends.
    QObject::connect(ssClientBalanca, &ClientSocket::dataReceived, m_devices.get(),
                     [mailboxes = m_mailboxes](const QByteArray &data) {
                         mailboxes->vRetornossClientBalanca.append(QString::fromLatin1(data));
                     });
    // Starts from a default scale object, so no values of an earlier configuration remain when the
    // generic routine is not used.
    m_resources->objBalanca = peripherals::TBalanca();
}

void StationLineEquipment::CriaListaBalanca(const TThreadLeitura &thread)
{
    if (m_hasScaleList)
        return;
    m_hasScaleList = true;
    LineResources &r = *m_resources;
    const qint64 company = thread.form().Q_Empresa.toInt(QStringLiteral("CODIGO_EMPRESA"));
    r.Q_ListaBalanca.clearBindings();
    r.Q_ListaBalanca.bind(QStringLiteral("CODIGO_EMPRESA"), company)
        .bind(QStringLiteral("NOME_ESTACAO"), kavro::NomeTerminal())
        .exec();
    // Each row's parameters decide its kind of connection only: the scale keeps the
    // parameters of the workstation's default item, loaded before.
    for (r.Q_ListaBalanca.first(); !r.Q_ListaBalanca.atEnd(); r.Q_ListaBalanca.next()) {
        const peripherals::TParametrizacaoPeriferico item = peripherals::CarregarParametrizacaoPeriferico(
            qint32(company), kavro::NomeTerminal(),
            qint32(r.Q_ListaBalanca.toInt(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))));
        if (item.balancaComunicacao == QLatin1String("S"))
            FListaDeBalanca << QPointer<QObject>(new SerialPort(m_devices.get()));
        else if (item.balancaComunicacao == QLatin1String("I"))
            FListaDeBalanca << QPointer<QObject>(new ClientSocket(m_devices.get()));
    }
}

SerialPort *StationLineEquipment::RetornaBalanca(int index) const
{
    // INDICE comes from a query, so it may lie outside the list. Null also results when the entry
    // is a socket or its device has been deleted; callers have to test for it.
    if (index < 0 || index >= FListaDeBalanca.size())
        return nullptr;
    return qobject_cast<SerialPort *>(FListaDeBalanca.at(index).data());
}

void StationLineEquipment::SetarConfiguracaoBalanca()
{
    LineResources &r = *m_resources;
    peripherals::TParametrizacaoPeriferico &p = r.parametroPeriferico;
    if (p.balancaComunicacao == QLatin1String("S")) {
        // Only one kind of scale link is in use at a time: each branch closes the device of the
        // other kind before it opens its own.
        peripherals::FecharPeriferico(ssClientBalanca);
        // The serial scale is the list's port of the default item; its packets go to the
        // scale's mailbox.
        ComPortBalanca = RetornaBalanca(int(r.Q_Balanca.toInt(QStringLiteral("INDICE"))));
        DataPacketBalanca->setComPort(ComPortBalanca);
        DataPacketBalanca->setStartString(characterOf(p.CaracterInicio));
        DataPacketBalanca->setStopString(characterOf(p.CaracterFim));
        // A port that is already open is closed first, so that it is opened again with the
        // parameters loaded now.
        if (ComPortBalanca && ComPortBalanca->isOpen())
            ComPortBalanca->close();
        peripherals::AbrirPortaBalanca(ComPortBalanca, p);
        p.id_parametro_balanca_item = r.Q_Balanca.value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"));
        // Null when the list has no serial port at this index; then there is nothing to detect or
        // to watch.
        if (ComPortBalanca) {
            peripherals::DetectarPortaSerialBalanca(p, *ComPortBalanca);
            watchSerialPort(ComPortBalanca, Equipment::Scale, QStringLiteral("balança %1").arg(ComPortBalanca->portName()));
        }
    } else if (p.balancaComunicacao == QLatin1String("I") && !ssClientBalanca->isActive()) {
        peripherals::FecharPeriferico(ComPortBalanca);
        peripherals::AbrirPortaBalanca(ssClientBalanca, p);
        // Watched before the connection is checked, so that a refusal during the check already
        // reaches the watch.
        watchSocket(ssClientBalanca, Equipment::Scale, QStringLiteral("balança %1:%2").arg(p.balancaIP).arg(p.balancaIpPorta));
        if (!peripherals::VerificarConexaoSocket(ssClientBalanca) && !ssClientBalanca->isActive())
            ssClientBalanca->open();  // refused at once: the watch takes it from here
    }
}

void StationLineEquipment::SetarConfiguracaoBalancaGenerica()
{
    // Fills the object that makeScaleDevices has reset from the parameters loaded after it, so
    // both steps must have run before.
    peripherals::configurarBalancaGenerica(m_resources->objBalanca, m_resources->parametroPeriferico);
}

void StationLineEquipment::SetarConfiguracaoLeitor()
{
    peripherals::AbrirPortaLeitor(ComPortLeitor, DataPacketLeitor, m_resources->parametroPeriferico);
    // The port is watched after the attempt to open it, since watchSerialPort looks at whether it
    // is open and starts with an outage when it is not.
    if (ComPortLeitor)
        watchSerialPort(ComPortLeitor, Equipment::Reader, QStringLiteral("leitor %1").arg(ComPortLeitor->portName()));
}

// Ends the controller links only; the reader and the scale stay open until close().
void StationLineEquipment::disconnect(TThreadLeitura &)
{
    peripherals::FecharPeriferico(ssClientAutomatizacao);
    peripherals::FecharPeriferico(ssServerAutomatizacao);
    if (m_resources->clienteOPC)
        m_resources->clienteOPC->DesconectarOPC();
    // The waiting writes belong to the session that ends here and must not be replayed into a
    // later one.
    m_opcPendingWrites.clear();
}

void StationLineEquipment::close(TThreadLeitura &)
{
    const QList<QObject *> devices{ComPortLeitor, ComPortBalanca, ssClientBalanca, ssClientAutomatizacao,
                                   ssServerAutomatizacao};
    // The list may hold the port that ComPortBalanca points to, so the same device can be passed
    // to FecharPeriferico twice, and devices of the routes not taken are passed as null.
    for (QObject *device : devices)
        peripherals::FecharPeriferico(device);
    for (const QPointer<QObject> &entry : std::as_const(FListaDeBalanca))
        peripherals::FecharPeriferico(entry);
    if (m_resources->clienteOPC)
        m_resources->clienteOPC->DesconectarOPC();
    // Messages still waiting came on connections that are gone now: the next reading
    // thread must not take them (nobody would hear their answers). Their controllers send
    // them again.
    if (m_mailboxes) {
        // Counted before the mailboxes are emptied, as the log line needs the number.
        const qsizetype left = m_mailboxes->vRetornossServerAutomatizacao.size()
            + m_mailboxes->vRetornossClientAutomatizacao.size();
        m_mailboxes->vRetornossServerAutomatizacao.clear();
        m_mailboxes->vRetornossClientAutomatizacao.clear();
        if (left > 0) {
            const QString line = QStringLiteral("%1 mensagens do controlador descartadas ao parar: serão reenviadas").arg(left);
            qCInfo(lcLineEquipment).noquote() << line;
            if (m_thread)
                m_thread->Monitoragem(line);
        }
    }
    LiberaQuerys();
}

void StationLineEquipment::LiberaQuerys()
{
    // No query is released here. The pointers refer to children of m_devices, which are deleted
    // when that object is replaced below, so they are cleared first.
    ComPortLeitor = nullptr;
    DataPacketLeitor = nullptr;
    ComPortBalanca = nullptr;
    DataPacketBalanca = nullptr;
    ssClientBalanca = nullptr;
    ssClientAutomatizacao = nullptr;
    ssServerAutomatizacao = nullptr;
    FListaDeBalanca.clear();
    // The devices go with the thread's end; a restart makes a new set.
    m_devices = std::make_unique<QObject>();
}

// The connection is the number that came with the message. When the station is the client there is
// no server socket, and the answer is only logged.
void StationLineEquipment::sendToController(quint64 connection, const QByteArray &data)
{
    // A controller that went away before its answer sends the package again, and the
    // resend is answered.
    if (!ssServerAutomatizacao || !ssServerAutomatizacao->write(connection, data))
        qCInfo(lcLineEquipment).noquote() << "controller connection" << connection << "is gone; answer not sent:"
                                          << QString::fromLatin1(data);
}

void StationLineEquipment::EscreveItemOPC(const QString &, int classe, const QString &valor)
{
    LineResources &r = *m_resources;
    // Without an open session the value is dropped, not queued: the queue serves a session that
    // was set up and then lost.
    if (!r.clienteOPC || !r.clienteOPC->conectado())
        return;
    // While the link is down the writes wait for it, in their order.
    QString motivo;
    if (!r.opcLinkDown && r.clienteOPC->EscreveItemOPC(classe, valor, &motivo))
        return;
    // Reached when the link is already down or this write has just failed, so the failed value
    // itself is replayed as well.
    m_opcPendingWrites << std::pair(classe, valor);
    // Only the failure that finds the link up announces the loss. It raises opcLinkDown, and the
    // writes that follow join the queue silently.
    if (!r.opcLinkDown && r.opcLinkLost)
        r.opcLinkLost(station::ERROR_9998 + QStringLiteral(" - ") + motivo);
}

// The ports are cleared in the thread that owns them, and the semaphore tells the caller when that
// is done. That thread itself must not block on it, because the queued call could then not run.
std::shared_ptr<QSemaphore> StationLineEquipment::clearReadBuffers()
{
    auto done = std::make_shared<QSemaphore>();
    // With m_devices as receiver, Qt drops the call when the devices are replaced before it runs.
    // The semaphore is then not released, so a wait on it needs a time limit.
    QMetaObject::invokeMethod(
        m_devices.get(),
        [this, done] {
            if (ComPortLeitor && ComPortLeitor->isOpen())
                ComPortLeitor->clear();
            if (ComPortBalanca && ComPortBalanca->isOpen())
                ComPortBalanca->clear();
            done->release();
        },
        Qt::QueuedConnection);
    return done;
}

} // namespace prodauto::rules
