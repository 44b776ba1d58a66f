#include "program/crash_signals.h"

#include <csignal>

#include "app/logger.h"

namespace {

struct CrashSignal {
    int number;
    bool installed;
    struct sigaction before;
};

CrashSignal crashSignals[] = {
    {SIGSEGV, false, {}}, {SIGBUS, false, {}}, {SIGFPE, false, {}}, {SIGILL, false, {}}, {SIGABRT, false, {}},
};

// A stack overflow leaves no stack to run a handler on.
alignas(16) char alternateStack[1 << 16];

void ensureAlternateStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;  // a sanitizer's, or ours from before
    stack_t mine{};
    mine.ss_sp = alternateStack;
    mine.ss_size = sizeof alternateStack;
    sigaltstack(&mine, nullptr);
}

extern "C" void onCrashSignal(int number, siginfo_t* info, void* context)
{
    writeLogAfterCrash();
    for (CrashSignal& s : crashSignals) {
        if (s.number != number)
            continue;
        s.installed = false;
        sigaction(number, &s.before, nullptr);
        if ((s.before.sa_flags & SA_SIGINFO) && s.before.sa_sigaction)
            s.before.sa_sigaction(number, info, context);
        else if (!(s.before.sa_flags & SA_SIGINFO) && s.before.sa_handler != SIG_DFL &&
                 s.before.sa_handler != SIG_IGN)
            s.before.sa_handler(number);
        break;
    }
    // Blocked until this handler returns, then taken by the action put back; a fault that
    // recurs on return meets the same action.
    raise(number);
}

}  // namespace

void installCrashSignalHandlers()
{
    ensureAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (CrashSignal& s : crashSignals) {
        if (s.installed || sigaction(s.number, nullptr, &s.before) != 0)
            continue;
        if (!(s.before.sa_flags & SA_SIGINFO) && s.before.sa_handler == SIG_IGN)
            continue;
        s.installed = sigaction(s.number, &action, nullptr) == 0;
    }
}

void removeCrashSignalHandlers()
{
    for (CrashSignal& s : crashSignals) {
        if (!s.installed)
            continue;
        sigaction(s.number, &s.before, nullptr);
        s.installed = false;
    }
}
