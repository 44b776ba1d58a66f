#ifndef ZUNT_NET_SPEAK_CLASS_H
#define ZUNT_NET_SPEAK_CLASS_H

// Internal numbering of speech kinds (0..23) and server text-message kinds; every protocol
// version translates its wire values to these.
typedef int SpeakClass;
typedef int TextMessageClass;

#endif
