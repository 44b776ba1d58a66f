#ifndef ZUNT_NET_PROTOCOL_GAME_NOT_BUILT_H
#define ZUNT_NET_PROTOCOL_GAME_NOT_BUILT_H

// Used only by the parser files of ProtocolGame: a message whose parser is not built yet ends
// the message like an unknown opcode. Each line goes when its parser is written.
#define ZUNT_PARSER_NOT_BUILT(name)                                                                          \
    bool ProtocolGame::name(NetworkMessage& message)                                                         \
    {                                                                                                        \
        (void)message;                                                                                       \
        return false;                                                                                        \
    }

#endif
