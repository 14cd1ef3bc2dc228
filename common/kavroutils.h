#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

#include "platform/db/sqlquery.h"

// Small recurring database tasks of the module: server clock, user and company, sequences,
// single values, configuration, IN-clause scratch lists, workstation name and the adoption
// of the host's connection parameters. Each runs one statement on "Data_Base" (or the
// connection it is given); database errors propagate unless said otherwise.
namespace prodauto::kavro {

QDateTime DataHoraServidor();
QString UsuarioBanco();
QVariant EmpresaAtual();
QString NomeEmpresa(double codigoEmpresa);
// The logo of the session's company; a null image when there is none or anything fails.
QImage LogotipoEmpresa();
// Next value of a sequence; any failure becomes "Sequence <name> não existe!".
double ProximoValorSequencia(const QString &sequencia);
// First column of the first row of "SELECT column FROM table WHERE keyColumn = key"
// (plus "AND (condition)"); null when there is no row. Table, columns and condition are
// texts of the program, never operator input.
QVariant BuscaValor(const QString &tabela, const QString &campo, const QString &campoChave, const QVariant &chave,
                    const QString &condicao = {});
QVariant LerConfiguracao(const QString &campo);
void LimparClausulaIn(int chave);
void InserirClausulaIn(int chave, const QVariant &valor);
QString NomeTerminal();
void SetarDataUtilizacaoLayout(const QString &conexao, double idLayoutExp);
QString HexParaTexto(const QByteArray &hex);
QString RestaurarParametrosSessao();

// The numbers under one key of the calling thread's IN-clause scratch list on "Data_Base",
// kept by one owner (one thread): write() rewrites the list in one transaction only when
// the key or the numbers differ from what this owner wrote last on the same server
// session, so an unchanged list costs no statement. A connection opened again (a new
// session, an empty list) is written anew. A statement that reads the list must have run
// on the session the list was written on: requireReadOn() raises when it did not (its
// link was lost and the read ran again on a new session, where the list is empty), so an
// empty answer is never taken for "no rows".
class ScratchNumberList
{
public:
    void write(int chave, const QList<double> &numbers);
    void requireReadOn(const db::SqlQuery &read) const;

private:
    int m_chave = 0;
    db::SessionMark m_session;
    QList<double> m_numbers;
};

} // namespace prodauto::kavro
