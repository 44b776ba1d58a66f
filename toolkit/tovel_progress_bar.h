#ifndef ZUNT_TOOLKIT_TOVEL_PROGRESS_BAR_H
#define ZUNT_TOOLKIT_TOVEL_PROGRESS_BAR_H

#include "toolkit/tovel_color.h"
#include "toolkit/tovel_container.h"

// A bar filling a percentage of its width inside a frame. Its kind stays "Container", so a click on a
// bar without OnClick passes on to the widgets beneath.
class tovelProgressBar : public tovelContainer {
public:
    tovelProgressBar();
    ~tovelProgressBar() override;

    void Paint() override;

    void SetValue(float percent) { m_value = percent; }
    void IncreaseValue(float amount) { m_value += amount; }
    float GetValue() { return m_value; }

    float m_value;  // percent, 0..100 expected
    bool m_drawBackground;  // off until the owner switches it on
    tovelColor m_backgroundColor;
    tovelColor m_barColor;
    tovelColor m_frameColor;
};

#endif
