#ifndef ZUNT_TOOLKIT_WIDGETS_SKIN_H
#define ZUNT_TOOLKIT_WIDGETS_SKIN_H

// The looks of every widget, cut from the engine's UI sheet. One process-wide object.
class Skin {
public:
    // Builds every skin image from the UI sheet; needs currentEngine made and resized.
    void load();
    // Deletes every skin image.
    void unload();
};

extern Skin skin;

#endif
