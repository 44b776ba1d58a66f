/*
 * Keeps a borrowed pointer to the current table, so callers must handle null.
 */
#include "toolkit/tovel_gl_backend.h"

namespace {
const tovelGLBackend* g_backend = nullptr;
}

void tovelSetGLBackend(const tovelGLBackend* backend)
{
    g_backend = backend;
}

const tovelGLBackend* tovelGetGLBackend()
{
    return g_backend;
}
