/*
 * Switches the translation installed on the application and announces the change. The object holds
 * at most one translator: setActiveLanguage() removes the old one before it loads the next, and
 * the destructor removes the last.
 */
#include "languagedispatcher.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLanguage, "prodauto.language")

namespace prodauto {

TsiLangDispatcher::TsiLangDispatcher(QObject *parent)
    : QObject(parent)
{
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

void TsiLangDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > 3)
        language = 1;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // Indexed by language - 1, so 3 loads "prodauto_en". Language 1 needs no file, as the source
    // texts serve.
    static const char *const files[] = {nullptr, "prodauto_es", "prodauto_en"};
    if (language > 1) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLatin1String(files[language - 1]), QStringLiteral(":/i18n"))) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
        } else {
            qCWarning(lcLanguage) << "no translation for language" << language;
        }
    }
    // The number becomes active and the signal goes out even when no translation could be loaded.
    m_active = language;
    Q_EMIT languageChanged(language);
}

} // namespace prodauto
