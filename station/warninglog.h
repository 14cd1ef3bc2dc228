#pragma once

namespace prodauto::station {

// Copies the station's warnings and errors (Qt categories "prodauto.*": a printer that
// failed, a link that dropped) into the station's own log file, besides stderr or the
// journal where Qt's handler puts them. Installed by the module at start-up and removed
// at its exit; the handler that was there before keeps receiving every message.
void installWarningLog();
void removeWarningLog();

} // namespace prodauto::station
