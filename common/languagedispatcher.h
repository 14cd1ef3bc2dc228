#pragma once

#include <QObject>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace prodauto {

// The module's language switch: 1 Portuguese (the source texts), 2 Spanish, 3 English.
// Activating a language installs the module's translation for it on the application.
class TsiLangDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject *parent = nullptr);
    ~TsiLangDispatcher() override;

    static QStringList languageNames() { return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}; }

    int activeLanguage() const { return m_active; }
    // Unknown numbers fall back to Portuguese.
    void setActiveLanguage(int language);

Q_SIGNALS:
    void languageChanged(int language);

private:
    int m_active = 1;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace prodauto
