#pragma once

#include <QString>
#include <stdexcept>

namespace prodauto {

// An error the module raises itself with an operator text ("Tipo de dado inválido!").
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The operator text of any exception the module catches.
inline QString messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace prodauto
