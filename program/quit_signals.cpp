/*
 * Turns SIGINT and SIGTERM into a flag that takeQuitSignal reads and clears; several signals
 * between two calls count as one.
 */
#include "program/quit_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t quitSignalled = 0;

extern "C" void onQuitSignal(int)
{
    quitSignalled = 1;
}

}  // namespace

void installQuitSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool takeQuitSignal()
{
    if (!quitSignalled)
        return false;
    quitSignalled = 0;
    return true;
}
