#pragma once

#include <exception>
#include <functional>

namespace prodauto {

// The application's exception handler: every module entry point reached from the event
// loop (slot, event handler, export) runs inside guarded(), which hands an escaping
// exception to the installed handler (the error form once the host connection is adopted).
using ExceptionHandler = std::function<void(const std::exception &)>;

void setExceptionHandler(ExceptionHandler handler);
void clearExceptionHandler();
// Passes an exception to the installed handler; without one, logs it.
void handleException(const std::exception &e);

template<typename Function>
void guarded(Function &&function) noexcept
{
    try {
        function();
    } catch (const std::exception &e) {
        handleException(e);
    } catch (...) {
        handleException(std::runtime_error("Erro desconhecido"));
    }
}

} // namespace prodauto
