#pragma once

#include "etiqueta.h"

#include <QByteArray>

#include <optional>

namespace prodauto::labels {

// A label request kept as text (a box that owes its label keeps the request it was made
// with, to be printed when the box is read again). Every plain value of the request is
// kept exactly (numbers, texts, dates and typed nulls); screen components, lent datasets
// and lists are not, and come back empty.
QByteArray storeRequest(const TEtiqueta &etq);
// The request kept by storeRequest; none when the text is not one (or of another version).
std::optional<TEtiqueta> restoreRequest(const QByteArray &text);

} // namespace prodauto::labels
