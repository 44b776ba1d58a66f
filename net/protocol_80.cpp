/*
 * Makes the opcode 9E request a no-op, so 8.00 sends nothing.
 */
#include "net/protocol_80.h"

void ProtocolGame80::sendOpcode9E() {}
