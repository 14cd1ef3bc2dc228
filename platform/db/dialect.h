#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlDatabase;

namespace prodauto::db {

enum class Engine { SQLite, PostgreSQL };

// What differs between the two engines, as SQL fragments to put into a statement.
// Everything else in a statement is one text for both.
class Dialect
{
public:
    virtual ~Dialect() = default;

    virtual Engine engine() const = 0;
    // Expression taking one new value of a sequence ("kavro_pcp.sq_lote_entrada").
    virtual QString nextValue(const QString &sequence) const = 0;
    // The server's local date and time, to the second.
    virtual QString now() const = 0;
    // The login the connection works as.
    virtual QString databaseUser() const = 0;
    // The day of a date-time expression, at midnight.
    virtual QString truncateDate(const QString &expression) const = 0;
    // A date-time expression moved by a number of days (a whole or fractional number).
    virtual QString addDays(const QString &expression, const QString &days) const = 0;
    // The server's local date and time of an event that happened a while ago, for a row
    // written late: the statement binds the event's age in whole seconds (:idade_segundos)
    // and its moment on this machine's clock (:momento_evento).
    virtual QString pastEvent() const = 0;
    // A text expression in upper or lower case, letters beyond ASCII included.
    virtual QString upperCase(const QString &expression) const = 0;
    virtual QString lowerCase(const QString &expression) const = 0;
    // A statement that calls a server routine ("kavro.pkg_erro.mensagem_erro") with the given
    // argument expressions, as a one-row select whose first column is the routine's result.
    QString callRoutine(const QString &routine, const QStringList &arguments = {}) const;
    // The name a server routine has in statements on both engines.
    static QString routineName(const QString &routine);
    // Statement that starts a transaction that will write.
    virtual QString beginWrite() const = 0;
    // Statement that takes the named lock (:espaco, :chave), held until the transaction
    // ends; empty when a write transaction already excludes every other writer.
    virtual QString transactionLock() const = 0;
    // True when the engine prepares a statement with statements of its own (PREPARE, then
    // DEALLOCATE when it is let go), each a round trip; false when it compiles in-process.
    virtual bool preparesOnServer() const = 0;

    static const Dialect &forEngine(Engine engine);
    static const Dialect &of(const QSqlDatabase &db);
};

// Dates travel as text in one form on both engines: "YYYY-MM-DD HH:MM:SS".
QString dateTimeToDatabase(const QDateTime &value);
QDateTime dateTimeFromDatabase(const QVariant &value);

} // namespace prodauto::db
