/*
 * Holds one process-wide pointer to the hooks, null until one is installed.
 */
#include "toolkit/widgets/skin_sheet_hooks.h"

namespace {
const skinSheetHooks* g_hooks = nullptr;
}

void skinSetSheetHooks(const skinSheetHooks* hooks)
{
    g_hooks = hooks;
}

const skinSheetHooks* skinGetSheetHooks()
{
    return g_hooks;
}
