#ifndef ZUNT_TOOLKIT_TOVEL_FONT_ENTRY_H
#define ZUNT_TOOLKIT_TOVEL_FONT_ENTRY_H

#include <string>

#include "toolkit/tovel_color.h"

// Text handed to the font functions is a NUL-terminated single-byte string; x and y are absolute
// screen coordinates of its top-left corner. param is the entry's m_param (the engine's font object).
typedef bool (*tovelFontRenderUnitBoolFunc)(const char* text, void* param, float x, float y);
typedef bool (*tovelFontRenderBoolFunc)(const char* text, void* param, float size, float x, float y);
typedef void (*tovelFontRenderUnitFunc)(const char* text, void* param, float x, float y);
typedef void (*tovelFontRenderFunc)(const char* text, void* param, float size, float x, float y);
typedef float (*tovelFontSizeFunc)(const char* text, void* param, float size);
typedef float (*tovelFontSizeUnitFunc)(const char* text, void* param);
typedef void (*tovelFontColorFunc)(void* param, tovelColor* colour);

// One registered font: plain function pointers and one opaque parameter. Made by tovelAddFont and
// owned by the registry until tovelRemoveFont.
class tovelFontEntry {
public:
    explicit tovelFontEntry(const std::string& name);

    // Each render setter leaves only its own render function set.
    void SetRenderFuncBool(tovelFontRenderBoolFunc function);
    void SetRenderFuncUnitBool(tovelFontRenderUnitBoolFunc function);
    void SetRenderFunc(tovelFontRenderFunc function);
    void SetRenderFuncUnit(tovelFontRenderUnitFunc function);
    void SetSizeFunc(tovelFontSizeFunc function);
    void SetSizeFuncUnit(tovelFontSizeUnitFunc function);
    void SetColorFunc(tovelFontColorFunc function);
    void SetFontParam(void* param);

    std::string m_name;
    tovelFontRenderUnitBoolFunc m_renderUnitBool = nullptr;
    tovelFontRenderBoolFunc m_renderBool = nullptr;
    tovelFontRenderUnitFunc m_renderUnit = nullptr;
    tovelFontRenderFunc m_render = nullptr;
    tovelFontSizeFunc m_sizeFunc = nullptr;
    tovelFontSizeUnitFunc m_sizeFuncUnit = nullptr;
    tovelFontColorFunc m_colorFunc = nullptr;
    tovelColor m_color{1, 1, 1, 1};
    void* m_param = nullptr;
};

#endif
