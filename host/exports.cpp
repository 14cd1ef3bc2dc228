// The module's exported entry points, called by the host program in this order:
// DBSync, then Ex_F_ProducaoAutomatizada (any number of times), then LibExit.
// DBSync's failures propagate to the host as C++ exceptions (std::exception).

#include "module.h"

#include "common/exceptionguard.h"

namespace {

// The start-up block runs when the library is loaded.
struct StartupBlock
{
    StartupBlock() { prodauto::module::startup(); }
} startupBlock;

} // namespace

extern "C" {

Q_DECL_EXPORT void DBSync(void * /*ignored*/, const char *connectionName)
{
    prodauto::module::DBSync(QString::fromUtf8(connectionName));
}

Q_DECL_EXPORT void Ex_F_ProducaoAutomatizada(void * /*ignored*/, bool modal)
{
    prodauto::guarded([&] { prodauto::module::Ex_F_ProducaoAutomatizada(modal); });
}

Q_DECL_EXPORT void LibExit()
{
    prodauto::module::LibExit();
}

}
