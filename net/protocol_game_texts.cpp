#include "net/protocol_game.h"

#include "net/protocol_game_not_built.h"

// Speech (0xAA), the server's text messages (0xB4), the channels (0xAB to 0xB3), the text
// window (0x96, 0x97), the outfit window (0xC8), the VIP list (0xD2 to 0xD4), tutorial hints and
// minimap marks (0xDC, 0xDD), and the messages read and dropped (0xF0, 0xF1).

ZUNT_PARSER_NOT_BUILT(parseCreatureSpeak)
ZUNT_PARSER_NOT_BUILT(parseChannelList)
ZUNT_PARSER_NOT_BUILT(parseOpenChannel)
ZUNT_PARSER_NOT_BUILT(parseOpcodeAD)
ZUNT_PARSER_NOT_BUILT(parseOpcodeAE)
ZUNT_PARSER_NOT_BUILT(parseOpcodeAF)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB0)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB1)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB2)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB3)
ZUNT_PARSER_NOT_BUILT(parseTextMessage)
ZUNT_PARSER_NOT_BUILT(parseTextWindow)
ZUNT_PARSER_NOT_BUILT(parseOpcode97)
ZUNT_PARSER_NOT_BUILT(parseOutfitWindow)
ZUNT_PARSER_NOT_BUILT(parseVipState)
ZUNT_PARSER_NOT_BUILT(parseVipLogin)
ZUNT_PARSER_NOT_BUILT(parseVipLogout)
ZUNT_PARSER_NOT_BUILT(parseTutorialHint)
ZUNT_PARSER_NOT_BUILT(parseMinimapMark)
ZUNT_PARSER_NOT_BUILT(parseOpcodeF0)
ZUNT_PARSER_NOT_BUILT(parseOpcodeF1)
