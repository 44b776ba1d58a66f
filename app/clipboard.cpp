/*
 * Passes text between the program and the platform clipboard, cutting it at the first NUL both
 * ways.
 */
#include "app/clipboard.h"

#include "platform/clipboard.h"

Clipboard clipboard;

void Clipboard::copy(const std::string& text)
{
    platform::copyToClipboard(std::string(text.c_str()));
}

std::string Clipboard::paste()
{
    const std::string text = platform::pasteFromClipboard();
    return std::string(text.c_str());
}
