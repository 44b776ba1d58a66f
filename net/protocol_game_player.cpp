#include "net/protocol_game.h"

#include "net/protocol_game_not_built.h"

// The player's own state and what the player holds or deals in: statistics, skills and icons
// (0xA0 to 0xA2), containers (0x6E to 0x72), equipment slots (0x78, 0x79), the trade (0x7D to
// 0x7F) and the shop (0x7A to 0x7C).

ZUNT_PARSER_NOT_BUILT(parsePlayerStats)
ZUNT_PARSER_NOT_BUILT(parsePlayerSkills)
ZUNT_PARSER_NOT_BUILT(parsePlayerIcons)
ZUNT_PARSER_NOT_BUILT(parseContainerOpen)
ZUNT_PARSER_NOT_BUILT(parseContainerClose)
ZUNT_PARSER_NOT_BUILT(parseContainerAdd)
ZUNT_PARSER_NOT_BUILT(parseContainerUpdate)
ZUNT_PARSER_NOT_BUILT(parseContainerRemove)
ZUNT_PARSER_NOT_BUILT(parseInventorySet)
ZUNT_PARSER_NOT_BUILT(parseInventoryReset)
ZUNT_PARSER_NOT_BUILT(parseTradeOwnOffer)
ZUNT_PARSER_NOT_BUILT(parseTradeCounterOffer)
ZUNT_PARSER_NOT_BUILT(parseTradeClose)
ZUNT_PARSER_NOT_BUILT(parseShopOpen)
ZUNT_PARSER_NOT_BUILT(parsePlayerGoods)
ZUNT_PARSER_NOT_BUILT(parseShopClose)
