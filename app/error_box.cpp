#include "app/error_box.h"

#include "platform/error_box.h"

void show_error_box(const std::string& text, const std::string& caption)
{
    platform::showErrorBox(text, caption);
}
