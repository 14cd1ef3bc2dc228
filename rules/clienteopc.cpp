/*
 * Wraps the calls of an OPC client library behind one mutex. Connecting stores the connection and
 * group handles, registering fills a handle table per class, and reads and writes walk a class's
 * table with those handles. The order is connect, register, then read or write; disconnecting
 * empties the tables and restarts the numbering. The methods lock the non-recursive mutex
 * themselves, so none of them may call another locking one while it holds it.
 */
#include "clienteopc.h"

#include <QMutexLocker>
#include <QTimeZone>

#include <cstring>

namespace prodauto::rules {

namespace statements {

QString Q_ParametrosPLC()
{
    return QStringLiteral("select plc_comunicacao\n"
                          "     , plc_tag_server\n"
                          "     , plc_tag_identificador\n"
                          "     , plc_tag_read_item1\n"
                          "     , plc_tag_write_item1\n"
                          "  from kavro_pcp.parametro_balanca\n"
                          " where codigo_empresa = :codigo_empresa\n"
                          "   and estacao        = :estacao");
}

} // namespace statements

namespace {

// The library's date: days since 1899-12-30 00:00 UTC, the time as fraction.
QDateTime fromVBDate(double days)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    // The added half rounds to the nearest millisecond, as the cast alone would cut. 1.5 days is
    // 129,600,000 ms: 1899-12-31 12:00 UTC, then turned into local time.
    return epoch.addMSecs(qint64(days * 86'400'000.0 + 0.5)).toLocalTime();
}

WTVariant textVariant(const QString &value)
{
    WTVariant v{};
    v.kind = WT_TEXT;
    // The limit counts UTF-8 bytes, not characters; the struct is zeroed above, so a zero byte
    // still follows a value cut to this length.
    const QByteArray utf8 = value.toUtf8().left(WT_TEXT_SIZE - 1);
    std::memcpy(v.text, utf8.constData(), size_t(utf8.size()));
    return v;
}

} // namespace

ClienteOPC::ClienteOPC(std::shared_ptr<const opc::WTClientLibrary> library)
    : m_lib(std::move(library))
{
}

ClienteOPC::~ClienteOPC()
{
    DesconectarOPC();
}

QByteArray ClienteOPC::nomeCurto(const QString &nome)
{
    // Node ids are ASCII; anything else goes as UTF-8, cut on a character boundary.
    QByteArray bytes;
    for (const QChar c : nome) {
        const QByteArray one = QString(c).toUtf8();
        // A character that does not fit whole ends the name: after 99 bytes a two-byte character
        // is left out and the name stays at 99.
        if (bytes.size() + one.size() > tamanhoNome)
            break;
        bytes += one;
    }
    return bytes;
}

// Call it with the mutex held: it reads m_servidor and takes no lock.
QString ClienteOPC::motivoDe(qint32 codigo) const
{
    switch (codigo) {
    case WT_E_HANDLE:
        return QStringLiteral("item não registrado");
    case WT_E_ARGUMENT:
        return QStringLiteral("argumento inválido");
    case WT_E_COMMUNICATION:
        return QStringLiteral("sem comunicação com o servidor OPC %1").arg(m_servidor);
    case WT_E_ITEM:
        return QStringLiteral("tag inexistente ou sem acesso no servidor OPC");
    case WT_E_VALUE:
        return QStringLiteral("valor da tag de tipo não suportado");
    default:
        return QStringLiteral("falha %1 da biblioteca OPC").arg(codigo);
    }
}

ClienteOPC::Conexao ClienteOPC::ConectaServidorOPC(const QString &servidor, const opc::OpcSecurity &seguranca,
                                                   QString *motivo)
{
    QMutexLocker lock(&m_mutex);
    m_serverName = nomeCurto(servidor);
    // Made from the cut bytes, so messages show the name the library gets, and set before the
    // first return, so servidor() also answers after a failed attempt.
    m_servidor = QString::fromUtf8(m_serverName);
    if (!m_lib)
        return Conexao::Falhou;
    if (!seguranca.problem.isEmpty()) {
        if (motivo)
            *motivo = seguranca.problem;
        return Conexao::Recusada;
    }
    // A library without ConnectOPCSecure still serves mode WT_SECURITY_NONE; any other mode is
    // refused rather than opened without security.
    if (m_lib->ConnectOPCSecure) {
        QByteArray storage[6];
        const WTSecurity security = seguranca.forLibrary(storage);
        char reason[1024] = {};
        m_connection = m_lib->ConnectOPCSecure("", m_serverName.constData(), &security, reason, sizeof reason);
        if (motivo)
            *motivo = QString::fromUtf8(reason);
    } else if (seguranca.mode == WT_SECURITY_NONE) {
        m_connection = m_lib->ConnectOPC("", m_serverName.constData(), 1);
    } else {
        if (motivo)
            *motivo = QStringLiteral("a biblioteca OPC não oferece conexões com segurança");
        return Conexao::Recusada;
    }
    if (m_connection == -1)
        return Conexao::Recusada;
    qint32 rate = 0;
    float deadBand = 0;
    m_group = m_lib->AddOPCGroup(m_connection, "", &rate, &deadBand);
    // m_connection stays set on this return, so a later DesconectarOPC still ends the connection.
    if (m_group <= 0)
        return Conexao::Falhou;
    m_itemList.clear();
    const qint32 n = qMin(m_lib->NumberOfOPCItems(m_connection), qint32(tamanhoTabela - 1));
    char name[tamanhoNome + 1];
    for (qint32 index = 1; index <= n; ++index) {
        std::memset(name, 0, sizeof name);
        // The library counts items from 0. A name it cannot give is skipped, so a position in
        // m_itemList need not be the library's index.
        if (m_lib->GetOPCItemName(m_connection, index - 1, name, tamanhoNome) == WT_OK)
            m_itemList << QString::fromUtf8(name);
    }
    return Conexao::Conectado;
}

bool ClienteOPC::AdicionaItemOPC(const QString &tag, int classe)
{
    QMutexLocker lock(&m_mutex);
    // The number runs over all classes and is used up even by a refused item, whose slot stays 0.
    // With classes 98, 99 and 0 registered in that order, class 0 has its handle at index 2.
    // Number 101 is the last that fits.
    ++m_numSelected;
    if (!m_lib || m_connection == -1 || m_numSelected > tamanhoTabela)
        return false;
    const qint32 handle = m_lib->AddOPCItem(m_connection, m_group, nomeCurto(tag).constData());
    if (handle <= 0)
        return false;
    auto table = m_handles.find(classe);
    if (table == m_handles.end())
        table = m_handles.insert(classe, TabelaHandles{});
    (*table)[size_t(m_numSelected - 1)] = handle;
    return true;
}

bool ClienteOPC::EscreveItemOPC(int classe, const QString &valor, QString *motivo)
{
    QMutexLocker lock(&m_mutex);
    const auto table = m_handles.constFind(classe);
    if (!m_lib || m_connection == -1 || table == m_handles.constEnd()) {
        if (motivo)
            *motivo = QStringLiteral("tag não registrada");
        return false;
    }
    const WTVariant value = textVariant(valor);
    bool ok = true;
    // A failed write does not end the loop: the remaining items are still written, and motivo
    // keeps the reason of the last failure.
    for (qint16 entry = 0; entry < m_numSelected && entry < tamanhoTabela; ++entry) {
        const qint32 handle = (*table)[size_t(entry)];
        if (handle == 0)
            continue;
        const qint32 result = m_lib->WriteOPCItem(m_connection, m_group, handle, &value, 0);
        if (result != WT_OK) {
            ok = false;
            if (motivo)
                *motivo = motivoDe(result);
        }
    }
    if (ok && classe == classeIdentificador)
        ++m_identResets;
    return ok;
}

std::optional<QString> ClienteOPC::LerClasse(int classe, QString *motivo, bool *sessaoPerdida)
{
    QMutexLocker lock(&m_mutex);
    if (sessaoPerdida)
        *sessaoPerdida = false;
    if (!m_lib || m_connection == -1) {
        if (motivo)
            *motivo = QStringLiteral("sem conexão com o servidor OPC");
        if (sessaoPerdida)
            *sessaoPerdida = true;
        return std::nullopt;
    }
    const auto table = m_handles.constFind(classe);
    if (table == m_handles.constEnd()) {
        if (motivo)
            *motivo = QStringLiteral("tag não registrada");
        return std::nullopt;
    }
    // The buffer is shared by the class's items, so with several of them the text returned is that
    // of the last one registered.
    WTVariant &data = m_itemData[classe];
    for (qint16 entry = 0; entry < m_numSelected && entry < tamanhoTabela; ++entry) {
        const qint32 handle = (*table)[size_t(entry)];
        if (handle == 0)
            continue;
        WTFileTime stamp{};
        const qint32 result = m_lib->ReadOPCItem(m_connection, m_group, handle, &data, &stamp, &m_quality);
        if (result != WT_OK) {
            if (motivo)
                *motivo = motivoDe(result);
            // Only a communication error means a lost session; after other codes the caller may go
            // on using the connection.
            if (sessaoPerdida)
                *sessaoPerdida = result == WT_E_COMMUNICATION;
            return std::nullopt;
        }
        double days = 0;
        if (m_lib->ConvertFileTimeToVBDate(&stamp, &days) == WT_OK)
            m_timestamp = fromVBDate(days);
    }
    return QString::fromUtf8(data.text, qsizetype(strnlen(data.text, sizeof data.text)));
}

void ClienteOPC::DesconectarOPC()
{
    QMutexLocker lock(&m_mutex);
    // Makes a second call harmless, such as the destructor's after an explicit disconnect.
    if (m_connection == -1 || !m_lib)
        return;
    // Each registered item with its own handle, then the group and the connection.
    for (auto table = m_handles.cbegin(); table != m_handles.cend(); ++table) {
        for (const qint32 handle : *table) {
            if (handle != 0)
                m_lib->RemoveOPCItem(m_connection, m_group, handle);
        }
    }
    m_lib->RemoveOPCGroup(m_connection, m_group);
    m_lib->DisconnectOPC(m_connection);
    // The next registration starts again at number 1. The server name, item list, last values and
    // count of identifier writes are kept.
    m_handles.clear();
    m_numSelected = 0;
    m_connection = -1;
}

int ClienteOPC::identificadoresZerados() const
{
    QMutexLocker lock(&m_mutex);
    return m_identResets;
}

bool ClienteOPC::conectado() const
{
    QMutexLocker lock(&m_mutex);
    return m_connection != -1;
}

QString ClienteOPC::servidor() const
{
    QMutexLocker lock(&m_mutex);
    return m_servidor;
}

qint32 ClienteOPC::myconnectionhandle() const
{
    QMutexLocker lock(&m_mutex);
    return m_connection;
}

qint16 ClienteOPC::mynumselecteditems() const
{
    QMutexLocker lock(&m_mutex);
    return m_numSelected;
}

ClienteOPC::TabelaHandles ClienteOPC::handles(int classe) const
{
    QMutexLocker lock(&m_mutex);
    return m_handles.value(classe, TabelaHandles{});
}

QByteArray ClienteOPC::mysvrname() const
{
    QMutexLocker lock(&m_mutex);
    return m_serverName;
}

QStringList ClienteOPC::myitemlist() const
{
    QMutexLocker lock(&m_mutex);
    return m_itemList;
}

QDateTime ClienteOPC::mytimestamp() const
{
    QMutexLocker lock(&m_mutex);
    return m_timestamp;
}

} // namespace prodauto::rules
