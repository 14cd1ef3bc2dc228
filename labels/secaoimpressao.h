#pragma once

#include <QMutex>

namespace prodauto::labels {

// The print lock: held by every label job that prints straight to a port, for the whole job,
// so that jobs writing to one printer never interleave. Spooler jobs do not take it.
QMutex &SecaoImpressao();

} // namespace prodauto::labels
