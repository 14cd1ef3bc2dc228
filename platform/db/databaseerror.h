#pragma once

#include <QString>
#include <stdexcept>

namespace prodauto::db {

// A statement the database refused. message() is the database's own text, which
// callers compare against and which the error form translates for the operator.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, const QString &statement = {});

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

} // namespace prodauto::db
