#ifndef ZUNT_TOOLKIT_TOVEL_KEY_CODES_H
#define ZUNT_TOOLKIT_TOVEL_KEY_CODES_H

// The character codes a key press carries (0 to 255: a widget's TOVEL_KEYPRESS and the game
// modes' keyPress) that stand for a key rather than a letter: the control codes the keys type,
// Ctrl+C, Ctrl+L, Ctrl+V and Ctrl+X among them. Kept in the toolkit, the lowest level that reads
// them, so the widgets and everything above share one set.
enum KeyCode : int {
    // A key that types no character reaches keyPress with 0.
    KEY_NO_CHARACTER = 0,
    KEY_COPY = 3,  // Ctrl+C
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_LOGOUT = 12,  // Ctrl+L
    KEY_ENTER = 13,
    KEY_PASTE = 22,  // Ctrl+V
    KEY_CUT = 24,  // Ctrl+X
    // The first printable character.
    KEY_SPACE = 32,
};

#endif
