#pragma once
// The background maker's picture, as plain functions of its settings: a rounded box in the fill
// and border colours with a soft grey shadow band under its lower edge, on a transparent ground,
// and the scaled previews of saved pictures.
#include "platform/Picture.h"

#include <QColor>
#include <QString>

struct BackgroundSettings {
    double width = 300;       // the picture's width and height in pixels
    double height = 300;
    int borderOpacity = 50;   // percent
    QColor borderColor{0, 0, 0};
    QColor fillColor{0x99, 0x66, 0x33};
    double borderWidth = 3;
    int roundness = 50;       // the corners' width and height
};

// The number a field's text begins with: an optional sign, digits, an optional fraction;
// 0 when the text begins with none (an empty text included).
double leadingNumber(const QString& text);

// Draws the picture of the settings: W by H pixels (the sizes rounded down) with a grey mask and
// Transparent set. The box covers columns 5 to W - 6 and rows 5 to H - 16; six shadow passes
// extend it down to row H - 9, darkest next to the box; then every pure white (#FFFFFF) pixel is
// made fully transparent. Throws PlatformFailure when no picture can be made at that size (0,
// negative or too large to allocate), never answering an empty picture.
PicturePtr DrawBackground(const BackgroundSettings& settings);

// The preview of a saved picture of w by h pixels on a canvas of the given size: the picture
// scaled to the canvas's height (its width in proportion, from the top-left corner), cut off at
// w by h and at the canvas. Drawn at the size shown, never larger than the canvas. Transparent set.
PicturePtr DrawPreview(const Picture& saved, int canvasWidth = 150, int canvasHeight = 150);

// The preview's text: "name: NAME", a line end, "size: W by H".
QString previewText(const QString& name, int width, int height);
