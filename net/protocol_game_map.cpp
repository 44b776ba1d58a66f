#include "net/protocol_game.h"

#include "net/protocol_game_not_built.h"

// The map, floor and tile messages (0x64 to 0x6D, 0xBE, 0xBF) and the readers of things (items,
// creatures, tile descriptions) that the other parsers use.

ZUNT_PARSER_NOT_BUILT(parseMapDescription)
ZUNT_PARSER_NOT_BUILT(parseMoveNorth)
ZUNT_PARSER_NOT_BUILT(parseMoveEast)
ZUNT_PARSER_NOT_BUILT(parseMoveSouth)
ZUNT_PARSER_NOT_BUILT(parseMoveWest)
ZUNT_PARSER_NOT_BUILT(parseTileUpdate)
ZUNT_PARSER_NOT_BUILT(parseTileAdd)
ZUNT_PARSER_NOT_BUILT(parseTileTransform)
ZUNT_PARSER_NOT_BUILT(parseTileRemove)
ZUNT_PARSER_NOT_BUILT(parseCreatureMove)
ZUNT_PARSER_NOT_BUILT(parseFloorChangeUp)
ZUNT_PARSER_NOT_BUILT(parseFloorChangeDown)
