#pragma once

#include <QDateTime>
#include <QString>

// The module's life: what its three exported entry points do. The exports themselves
// (exports.cpp) only pass their arguments on.
namespace prodauto::module {

// The start-up block: runs once when the library is loaded into a process that has a
// QApplication; creates the four search dialogs, the error form and the data module.
void startup();
bool isStarted();

// Adopts the host's open connection (a Qt connection name), takes over the host's
// connection parameters from the session rows and activates the operator's language.
// Failures propagate to the host as exceptions.
void DBSync(const QString &connectionName);

// Creates the station screen and shows it modal (after the clock check) or modeless.
void Ex_F_ProducaoAutomatizada(bool modal);

// Releases the module's singletons.
void LibExit();

// The modal opening's clock check: true when the server and local clocks are at most
// 0.125 day (3 hours) apart, either way, bounds included.
bool relogiosCompativeis(const QDateTime &servidor, const QDateTime &local);

// The language number of a parameter list: "LANGUAGE" as a whole number, 1 when absent
// or not numeric.
int idiomaDosParametros(const QStringList &params);

} // namespace prodauto::module
