#pragma once

#include <QString>
#include <QVariant>

namespace prodauto::places {

// Where a station keeps its settings and files. A service (systemd, StateDirectory and
// LogsDirectory set) keeps them under /var/lib/prodauto and /var/log/prodauto, a user under
// the XDG folders; never in a shared temporary folder. Each place can be named outright:
//
//   settings file  PRODAUTO_SETTINGS, else $XDG_CONFIG_HOME/prodauto/station.ini when it
//                  exists, else /etc/prodauto/station.ini
//   state folder   PRODAUTO_STATE_DIR, else STATE_DIRECTORY (the service's), else
//                  $XDG_DATA_HOME/prodauto; it holds "data" (the SQLite folder; a
//                  database of earlier versions in "prodauto/data" is used where it is)
//                  and "work"
//   log folder     PRODAUTO_LOG_DIR, else LOGS_DIRECTORY (the service's), else
//                  <state folder>/log
//
// Folders the station writes into are private to its user: privateFolder() creates a
// missing one (mode 0700) and refuses one that is a link, belongs to someone else or
// that others may write into, so that no file in it can have been placed by another
// user (a link to a file of the station's user, say).
QString settingsFile();
QString stateFolder();
QString logFolder();
QString dataFolder();
QString workFolder();

// Creates the folder (and its parents) when missing and checks it as above; throws
// std::runtime_error naming the folder and the fault.
QString privateFolder(const QString &path);

// A value of the settings file; the fallback when the file or the key is missing.
QVariant setting(const QString &key, const QVariant &fallback = {});

// Whether the station may trust its settings: the settings file, the environment file
// station.env beside it (the service's other place for the password) and their folder.
// Refused, with the message saying why and how to mend it: any of them that users other
// than the owner may write (group- or world-writable: its server address decides which
// database the station trusts), and a file holding the database password that every user
// may read. An empty text when they may be used (missing files included).
QString checkSettingsFile(const QString &path);

} // namespace prodauto::places
