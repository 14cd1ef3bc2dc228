/*
 * Runs small statements on the database and turns the answers into plain values, next to two
 * helpers, NomeTerminal() and HexParaTexto(), that need no database. The free functions keep no
 * state between calls. ScratchNumberList does: it writes its list through LimparClausulaIn() and
 * InserirClausulaIn() and remembers the session it wrote on. The order for a caller is write(),
 * then the statement that reads the list, then requireReadOn() with that query before its result
 * is used.
 */
#include "kavroutils.h"

#include "apperror.h"

#include "platform/db/databaseerror.h"
#include "platform/db/session.h"
#include "platform/db/sqlquery.h"
#include "platform/db/transaction.h"

#include <QSysInfo>

namespace prodauto::kavro {

using db::SqlQuery;

QDateTime DataHoraServidor()
{
    SqlQuery q;
    q.setSql(QStringLiteral("SELECT %1 AS \"Data\" FROM dual").arg(q.dialect().now()));
    return q.exec().toDateTime(QStringLiteral("Data"));
}

QString UsuarioBanco()
{
    SqlQuery q;
    q.setSql(QStringLiteral("SELECT %1 AS \"USER\" FROM dual").arg(q.dialect().databaseUser()));
    return q.exec().toString(QStringLiteral("USER"));
}

QVariant EmpresaAtual()
{
    SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT pkg_kavro_get_empresa() AS empresa FROM dual"));
    const QVariant v = q.exec().value(QStringLiteral("EMPRESA"));
    // A null answer stays null, typed as int, so a caller can tell "no company" from a number.
    return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(int(q.toInt(QStringLiteral("EMPRESA"))));
}

QString NomeEmpresa(double codigoEmpresa)
{
    // Zero and negative codes stand for all companies and cost no statement.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    SqlQuery q(QStringLiteral("Data_Base"),
               QStringLiteral("SELECT razao_social AS nome FROM kavro_fis.empresa WHERE codigo_empresa = :empresa"));
    q.bind(QStringLiteral("empresa"), codigoEmpresa);
    return q.exec().toString(QStringLiteral("NOME")).toUpper();
}

QImage LogotipoEmpresa()
{
    try {
        SqlQuery q(QStringLiteral("Data_Base"),
                   QStringLiteral("SELECT logotipo FROM kavro_fis.empresa\n"
                                  "WHERE codigo_empresa = pkg_kavro_get_empresa()"));
        q.exec();
        if (q.isEmpty() || q.isNull(QStringLiteral("LOGOTIPO")))
            return {};
        QImage image;
        // Bytes that Qt cannot decode leave the image null, which a caller sees just like a
        // missing logo.
        image.loadFromData(q.value(QStringLiteral("LOGOTIPO")).toByteArray());
        return image;
    } catch (const std::exception &) {
        return {};
    }
}

double ProximoValorSequencia(const QString &sequencia)
{
    const QString name = sequencia.trimmed();
    try {
        SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT nextval(:sequencia) AS sequencial FROM dual"));
        q.bind(QStringLiteral("sequencia"), name);
        q.exec();
        if (q.isEmpty())
            throw AppError(name);
        return q.toDouble(QStringLiteral("SEQUENCIAL"));
    } catch (const std::exception &) {
        throw AppError(QStringLiteral("Sequence %1 não existe!").arg(name));
    }
}

QVariant BuscaValor(const QString &tabela, const QString &campo, const QString &campoChave, const QVariant &chave,
                    const QString &condicao)
{
    SqlQuery q;
    // Table and column names cannot be bound, so they go into the text; only the key travels as a
    // parameter.
    q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(campo, tabela, campoChave));
    if (!condicao.isEmpty())
        q.addLine(QStringLiteral("AND (%1)").arg(condicao));
    // The key is bound as text, 5 as "5". A null key stays null, and since "=" is never true for
    // null in SQL, it finds no row.
    q.bind(QStringLiteral("1"), chave.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(chave.toString()));
    q.exec();
    if (q.isEmpty())
        return {};
    return q.value(0);
}

QVariant LerConfiguracao(const QString &campo)
{
    // The column name becomes part of the statement, so it has to be a text of the program. An
    // empty table gives an invalid QVariant.
    SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("SELECT %1 FROM kavro.config_kavro").arg(campo));
    q.exec();
    if (q.isEmpty())
        return {};
    return q.value(campo);
}

void LimparClausulaIn(int chave)
{
    SqlQuery q(QStringLiteral("Data_Base"), QStringLiteral("DELETE FROM kavro.clausula_in WHERE chave = :chave"));
    q.bind(QStringLiteral("chave"), chave).exec();
}

void InserirClausulaIn(int chave, const QVariant &valor)
{
    QString coluna;
    QVariant dados;
    // The type of the value, not its content, picks the column. Types outside these cases, such as
    // LongLong, Bool or an invalid QVariant, raise the error before a statement is built.
    switch (valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        // Each column text also closes the bracket that the INSERT below opens; a new case has to
        // do the same.
        coluna = QStringLiteral("NUMERO ) ");
        // Seventeen significant digits bring a double back exactly; 0.1 travels as
        // "0.10000000000000001".
        dados = valor.isNull() ? QVariant() : QVariant(QString::number(valor.toDouble(), 'g', 17));
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        dados = db::toDatabaseValue(valor);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = QStringLiteral("CARACTER ) ");
        dados = valor.toString();
        break;
    default:
        throw AppError(QStringLiteral("Tipo de dado inválido!"));
    }
    SqlQuery q;
    q.addLine(QStringLiteral("INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , "));
    q.addLine(coluna);
    q.addLine(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.bind(QStringLiteral("CHAVE"), chave).bind(QStringLiteral("DADOS"), dados).exec();
}

void ScratchNumberList::write(int chave, const QList<double> &numbers)
{
    // The session is read before the writing. Should the connection be reopened in between, the
    // older mark is stored and no longer matches, so the list is written again rather than wrongly
    // taken as present.
    const db::SessionMark session = db::DatabaseSession::instance().currentSession(QStringLiteral("Data_Base"));
    if (session == m_session && chave == m_chave && numbers == m_numbers)
        return;
    // If a statement below throws, the mark stays empty: requireReadOn() then refuses the list.
    m_session = {};  // until the new list is committed
    db::Transaction lista;
    // The old numbers go first, in the same transaction. Under key 7, the list {3, 5} makes one
    // delete and two inserts; an empty list makes the delete alone.
    LimparClausulaIn(chave);
    for (const double numero : numbers)
        InserirClausulaIn(chave, QVariant(numero));
    lista.commit();
    m_chave = chave;
    m_session = session;
    m_numbers = numbers;
}

void ScratchNumberList::requireReadOn(const db::SqlQuery &read) const
{
    // Call this after the read has run, because the query's session is compared with the one the
    // list was written on.
    if (!m_session.isValid() || read.session() != m_session)
        throw db::DatabaseError(
            QStringLiteral("A conexão com o banco de dados foi reaberta depois de gravada a lista temporária (chave %1): "
                           "a leitura não vale como resposta")
                .arg(m_chave),
            read.sql());
}

QString NomeTerminal()
{
    const QString client = qEnvironmentVariable("ClientName");
    const QString trimmed = client.trimmed();
    // A client name counts only if it has at least four characters and is none of these
    // placeholders. "PC7" is too short, so the host name is used, cut to 16 characters; the cut
    // does not apply to an accepted client name.
    const bool useComputerName = trimmed.isEmpty() || trimmed == QLatin1String("Console")
        || trimmed == QLatin1String("MS Sans Serif") || trimmed.size() < 4 || trimmed.contains(QLatin1Char('?'))
        || trimmed.contains(QChar(0x00FF));
    const QString name = useComputerName ? QSysInfo::machineHostName().left(16) : client;
    return name.toUpper();
}

void SetarDataUtilizacaoLayout(const QString &conexao, double idLayoutExp)
{
    SqlQuery q(conexao);
    q.setSql(q.dialect().callRoutine(QStringLiteral("kavro_ven.pkg_layout_exp.setar_data_utilizacao"),
                                     {QStringLiteral(":id_layout_exp")}));
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), idLayoutExp).exec();
}

QString HexParaTexto(const QByteArray &hex)
{
    // An odd last digit has no partner and is left out.
    const qsizetype count = hex.size() / 2;
    QByteArray bytes;
    bytes.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        bool ok = false;
        const int byte = hex.mid(2 * i, 2).toInt(&ok, 16);
        if (!ok)
            break;  // a bad pair ends the conversion; what was read so far stays
        bytes.append(char(byte));
    }
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(ushort(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    return text;
}

QString RestaurarParametrosSessao()
{
    SqlQuery q(QStringLiteral("data_base"),
               QStringLiteral("SELECT * FROM kavro.kavro_session WHERE name LIKE '*BDE*%' ORDER BY n_value"));
    q.exec();
    QStringList lines;
    for (q.first(); !q.atEnd(); q.next()) {
        QString name = q.toString(QStringLiteral("name"));
        // Taking the marker out leaves a NAME=VALUE line, the form TDatabase::param() reads:
        // "*BDE*MAX ROWS" with "-1" becomes "MAX ROWS=-1".
        name.remove(name.indexOf(QLatin1String("*BDE*")), 5);
        lines << name + QLatin1Char('=') + q.toString(QStringLiteral("c_value"));
    }
    // The rows are deleted only once their lines are collected, so the parameters can be fetched
    // once.
    SqlQuery(QStringLiteral("data_base"), QStringLiteral("DELETE FROM kavro.kavro_session WHERE name LIKE '*BDE*%'"))
        .exec();
    return lines.join(QLatin1Char('\n'));
}

} // namespace prodauto::kavro
