/*
 * Makes the opcode 9E request a no-op, so 7.80 sends nothing.
 */
#include "net/protocol_78.h"

void ProtocolGame78::sendOpcode9E() {}
