/*
 * Logs one line and returns 0, ignoring its arguments.
 */
#include "app/program/program.h"

#include "app/logger.h"

int zunt_main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    logPrintf(0, -1, "Running\n");
    return 0;
}
