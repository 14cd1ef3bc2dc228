#pragma once

#include "platform/opc/opcsecurity.h"
#include "platform/opc/wtclientlibrary.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace prodauto::db {
class Dialect;
}

namespace prodauto::rules {

namespace statements {
// The OPC server and tag names of the workstation (:codigo_empresa, :estacao).
QString Q_ParametrosPLC();
} // namespace statements

// The OPC client of an "Asuan" station over the conveyor's client library: one connection
// and group, and the items registered by class (0 to 31 the data tags, one character
// each; 98 the station's handshake tag; 99 the identifier tag). Each class keeps a table
// of 101 item handles indexed by registration number - 1; an entry never registered is 0.
// Set up on the user-interface thread; read by the reading thread and written by both,
// one call at a time.
class ClienteOPC
{
public:
    static constexpr int tamanhoTabela = 101;
    static constexpr int tamanhoNome = 100;
    static constexpr int classeEscrita = 98;
    static constexpr int classeIdentificador = 99;
    using TabelaHandles = std::array<qint32, tamanhoTabela>;

    explicit ClienteOPC(std::shared_ptr<const opc::WTClientLibrary> library);
    ~ClienteOPC();
    ClienteOPC(const ClienteOPC &) = delete;
    ClienteOPC &operator=(const ClienteOPC &) = delete;

    enum class Conexao { Conectado, Recusada, Falhou };
    // Opens the connection with the session's security and its group and lists the
    // server's items. Recusada: the library answered -1 (no server there, or one the
    // security refused), with the library's reason in `motivo`.
    Conexao ConectaServidorOPC(const QString &servidor, const opc::OpcSecurity &seguranca,
                               QString *motivo = nullptr);
    // Registers one item in a class; false when the library refused it.
    bool AdicionaItemOPC(const QString &tag, int classe);
    // Writes the value (as text) to every item of the class; false with the reason when a
    // write failed or the class has no item.
    bool EscreveItemOPC(int classe, const QString &valor, QString *motivo = nullptr);
    // Reads every item of the class; the text of its value, or nothing with the reason.
    // `sessaoPerdida` tells a lost session (server away) from a fault of the tag itself
    // (missing, not registered, a value of a type not converted, a bad quality).
    std::optional<QString> LerClasse(int classe, QString *motivo = nullptr, bool *sessaoPerdida = nullptr);
    // The connection end: every item, the group, the connection.
    void DesconectarOPC();

    bool conectado() const;
    // Writes to the identifier class the server took so far: one per package taken.
    int identificadoresZerados() const;
    QString servidor() const;
    qint32 myconnectionhandle() const;
    qint16 mynumselecteditems() const;
    TabelaHandles handles(int classe) const;
    QByteArray mysvrname() const;
    QStringList myitemlist() const;
    QDateTime mytimestamp() const;

    // The item names as passed to the library: at most 100 single-byte characters.
    static QByteArray nomeCurto(const QString &nome);

private:
    QString motivoDe(qint32 codigo) const;

    std::shared_ptr<const opc::WTClientLibrary> m_lib;
    mutable QMutex m_mutex;
    qint32 m_connection = -1;
    qint32 m_group = 0;
    qint16 m_numSelected = 0;
    QByteArray m_serverName;
    QString m_servidor;
    QStringList m_itemList;
    QHash<int, TabelaHandles> m_handles;
    QHash<int, WTVariant> m_itemData;
    QDateTime m_timestamp;
    qint32 m_quality = 0;
    int m_identResets = 0;
};

} // namespace prodauto::rules
