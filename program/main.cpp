/*
 * Hands the arguments to zunt_main and returns its exit status.
 */
#include "program/program.h"

int main(int argc, char* argv[])
{
    return zunt_main(argc, argv);
}
