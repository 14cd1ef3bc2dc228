#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace prodauto::test {

// A settings file of the test's own, in a folder of its own, that the station reads
// (PRODAUTO_SETTINGS) while this object lives; the variable gets its earlier value back.
class SettingsFile
{
public:
    SettingsFile()
        : m_previous(qgetenv("PRODAUTO_SETTINGS"))
        , m_hadPrevious(qEnvironmentVariableIsSet("PRODAUTO_SETTINGS"))
    {
        qputenv("PRODAUTO_SETTINGS", QFile::encodeName(path()));
    }
    ~SettingsFile()
    {
        if (m_hadPrevious)
            qputenv("PRODAUTO_SETTINGS", m_previous);
        else
            qunsetenv("PRODAUTO_SETTINGS");
    }
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    QString path() const { return m_folder.filePath(QStringLiteral("station.ini")); }
    // Replaces the file's text; false when it cannot be written.
    bool write(const QByteArray &text) const
    {
        QFile file(path());
        return m_folder.isValid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace prodauto::test
