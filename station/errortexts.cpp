#include "errortexts.h"

namespace prodauto::station {

int journalErrorCode(const QString &mensagem)
{
    const QString text = mensagem.trimmed();
    if (!text.contains(QLatin1String("ERROR")))
        return -1;
    bool ok = false;
    const int code = text.mid(6, 4).toInt(&ok);
    return ok ? code : 0;
}

} // namespace prodauto::station
