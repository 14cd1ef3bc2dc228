/*
 * Hands out one process-wide mutex, created on the first call.
 */
#include "secaoimpressao.h"

namespace prodauto::labels {

QMutex &SecaoImpressao()
{
    static QMutex lock;
    return lock;
}

} // namespace prodauto::labels
