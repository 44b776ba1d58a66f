#include "net/protocol_game.h"

#include "net/protocol_game_not_built.h"

// The creature, effect and light messages, and the connection-level messages of the game
// server: entering the game, GM actions, error and information texts, the waiting list, ping,
// death and the cancel messages.

bool ProtocolGame::parsePing(NetworkMessage& message)
{
    (void)message;
    sendPong();
    return true;
}

ZUNT_PARSER_NOT_BUILT(parseEnterGame)
ZUNT_PARSER_NOT_BUILT(parseGMActions)
ZUNT_PARSER_NOT_BUILT(parseErrorMessage)
ZUNT_PARSER_NOT_BUILT(parseInfoMessage)
ZUNT_PARSER_NOT_BUILT(parseWaitingList)
ZUNT_PARSER_NOT_BUILT(parseDeath)
ZUNT_PARSER_NOT_BUILT(parseOpcode32)
ZUNT_PARSER_NOT_BUILT(parseWorldLight)
ZUNT_PARSER_NOT_BUILT(parseMagicEffect)
ZUNT_PARSER_NOT_BUILT(parseAnimatedText)
ZUNT_PARSER_NOT_BUILT(parseDistanceShot)
ZUNT_PARSER_NOT_BUILT(parseCreatureSquare)
ZUNT_PARSER_NOT_BUILT(parseCreatureHealth)
ZUNT_PARSER_NOT_BUILT(parseCreatureLight)
ZUNT_PARSER_NOT_BUILT(parseCreatureOutfit)
ZUNT_PARSER_NOT_BUILT(parseCreatureSpeed)
ZUNT_PARSER_NOT_BUILT(parseCreatureSkull)
ZUNT_PARSER_NOT_BUILT(parseCreatureShield)
ZUNT_PARSER_NOT_BUILT(parseCreatureFlag)
ZUNT_PARSER_NOT_BUILT(parseCancelAttack)
ZUNT_PARSER_NOT_BUILT(parseCancelWalk)
