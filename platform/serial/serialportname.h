#pragma once

#include <QString>

namespace prodauto::serial {

// The folder where the plant maps the station's port names to devices: an entry "COM3"
// there (a symlink made by the installer, a udev rule or a test) is the device the
// configuration calls COM3. Taken from PRODAUTO_SERIAL_DIR, else "/dev/prodauto".
QString serialDirectory();

// The device path of a configured port name:
// - a name with a "/" is a path and is used as it is;
// - "COMn" (any case, also written "\\.\COMn") is the entry "COMn" of the serial directory
//   when that entry exists (even as a link to a device that is gone: the port is then
//   missing), else "/dev/ttyS<n-1>";
// - any other name is a device of /dev ("ttyUSB0" is "/dev/ttyUSB0").
// An empty name gives an empty path.
QString systemLocation(const QString &portName, const QString &directory = serialDirectory());

// The number n of a "COMn" name, or 0 when the name is not of that form.
int comPortNumber(const QString &portName);

} // namespace prodauto::serial
