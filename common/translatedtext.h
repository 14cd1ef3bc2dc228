#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

namespace prodauto {

// A text composed of a fixed wording and values ("Problemas ao abrir a porta %1 da
// impressora !" with the port), in the station's language. What is kept and journaled
// stays in the source wording; the screen translates it when it shows it. `wordings` are
// the source texts of `context` in the module's translations, %1, %2... standing for the
// values; the first wording the whole text matches gives the translation, its values put
// back in (each one passed through `value` first, when given, so that a value may itself
// be a known text). A text that matches none is returned as it is.
QString translatedByWording(const char *context, std::initializer_list<const char *> wordings, const QString &text,
                            const std::function<QString(const QString &)> &value = {});

} // namespace prodauto
