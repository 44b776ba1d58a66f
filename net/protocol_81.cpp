/*
 * Passes both shared-experience arguments unchanged to the common request sender.
 */
#include "net/protocol_81.h"

void ProtocolGame81::sendSharedExperience(bool enable, uint8_t value)
{
    sendSharedExperienceRequest(enable, value);
}
