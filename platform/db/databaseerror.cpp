/*
 * Keeps the refusal text twice, as std::string for what() and as QString for message().
 */
#include "databaseerror.h"

namespace prodauto::db {

DatabaseError::DatabaseError(const QString &message, const QString &statement)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_statement(statement)
{
}

} // namespace prodauto::db
