#ifndef ZUNT_NET_SPEAK_CLASS_H
#define ZUNT_NET_SPEAK_CLASS_H

// Internal numbering of speech kinds (0..23) and server text-message kinds; every protocol
// version translates its wire values to these.
typedef int SpeakClass;
typedef int TextMessageClass;

// The speak classes the game world sends its lines with.
const SpeakClass SPEAK_SAY = 1;
const SpeakClass SPEAK_YELL = 3;
const SpeakClass SPEAK_PRIVATE = 4;
const SpeakClass SPEAK_TO_NPCS = 18;

#endif
