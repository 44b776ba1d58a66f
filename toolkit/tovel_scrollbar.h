#ifndef ZUNT_TOOLKIT_TOVEL_SCROLLBAR_H
#define ZUNT_TOOLKIT_TOVEL_SCROLLBAR_H

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_rect.h"

class tovelSkinRect;

// A value between a minimum and a maximum, changed by a step with the arrow squares at both ends, by
// dragging the thumb or by pressing on the track. Taller than wide is vertical (painted vertically also
// when square). Along the axis: first arrow [0, t], track [t, L - t], second arrow [L - t, L] and a
// t x t thumb that travels L - 3t, t being the thickness and L the length.
class tovelScrollbar : public tovelContainer {
public:
    tovelScrollbar();
    ~tovelScrollbar() override;

    void Paint() override;
    bool HandleEvent(int type, void* data, void* caller, void* extra) override;

    // None of these clamp: the value is kept within [min, max] only by the scrollbar's own changes.
    void SetValue(float value) { m_value = value; }
    float GetValue() { return m_value; }
    void SetStep(float step);  // stored as its absolute value
    float GetStep() { return m_step; }
    void SetMin(float min) { m_min = min; }
    float GetMin() { return m_min; }
    void SetMax(float max) { m_max = max; }
    float GetMax() { return m_max; }
    void SetBackgroundColor(float r, float g, float b, float a);

    // The thumb in painting coordinates.
    tovelRect GetThumbRect();
    // The value whose thumb starts at the pointer, cut toward zero to a multiple of the step and clamped.
    void SetValueFromPoint(float px, float py);
    // Each part (alpha too) below 0.5 times 1.5, any other divided by 1.5.
    tovelColor ShadeColor(tovelColor colour);
    // Red, green and blue times the factor.
    tovelColor ScaleColor(tovelColor colour, float factor);
    // Paints the skin into a rectangle given in painting coordinates.
    void PaintSkin(tovelRect rect, tovelSkinRect* skin);
    void PaintVertical();
    void PaintHorizontal();

    tovelColor m_backgroundColor;
    bool m_firstArrowPressed;
    bool m_secondArrowPressed;
    bool m_dragging;
    float m_min;
    float m_max;
    float m_value;
    float m_step;

private:
    bool IsVerticalForEvents() { return m_height > m_width; }
    float Thickness() { return IsVerticalForEvents() ? m_width : m_height; }
    float Length() { return IsVerticalForEvents() ? m_height : m_width; }
    float Ratio();
    float Travel();
    // Paints an arrow square; true when it was drawn without an arrow skin of its own.
    bool PaintArrow(tovelRect rect, bool pressed, tovelSkinRect* skin, tovelSkinRect* pressedSkin);
    void PaintTrackAndThumb(tovelRect track);
    // A press whose mouse-up went elsewhere (outside this scrollbar's parents) is over.
    void EndStalePress();

    unsigned m_pressMouseUps = 0;  // tovelGlobalState::m_mouseUpCount when the press began
};

#endif
