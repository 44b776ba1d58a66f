/*
 * Holds the callbacks through which one font is drawn, measured and coloured. The four render
 * setters each clear the other three slots, and the two size setters clear each other, so the last
 * call decides which signature the registry uses.
 */
#include "toolkit/tovel_font_entry.h"

tovelFontEntry::tovelFontEntry(const std::string& name) : m_name(name) {}

void tovelFontEntry::SetRenderFuncBool(tovelFontRenderBoolFunc function)
{
    m_renderUnitBool = nullptr;
    m_renderBool = function;
    m_renderUnit = nullptr;
    m_render = nullptr;
}

void tovelFontEntry::SetRenderFuncUnitBool(tovelFontRenderUnitBoolFunc function)
{
    m_renderUnitBool = function;
    m_renderBool = nullptr;
    m_renderUnit = nullptr;
    m_render = nullptr;
}

void tovelFontEntry::SetRenderFunc(tovelFontRenderFunc function)
{
    m_renderUnitBool = nullptr;
    m_renderBool = nullptr;
    m_renderUnit = nullptr;
    m_render = function;
}

void tovelFontEntry::SetRenderFuncUnit(tovelFontRenderUnitFunc function)
{
    m_renderUnitBool = nullptr;
    m_renderBool = nullptr;
    m_renderUnit = function;
    m_render = nullptr;
}

void tovelFontEntry::SetSizeFunc(tovelFontSizeFunc function)
{
    m_sizeFunc = function;
    m_sizeFuncUnit = nullptr;
}

// A unit function measures at size 1 and tovelFontSize multiplies the result: 3.5 at size 10 gives
// 35.
void tovelFontEntry::SetSizeFuncUnit(tovelFontSizeUnitFunc function)
{
    m_sizeFuncUnit = function;
    m_sizeFunc = nullptr;
}

void tovelFontEntry::SetColorFunc(tovelFontColorFunc function)
{
    m_colorFunc = function;
}

void tovelFontEntry::SetFontParam(void* param)
{
    m_param = param;
}
