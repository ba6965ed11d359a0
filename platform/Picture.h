#pragma once
// A picture: a colour image (ARGB32), an optional grey mask (white transparent, black opaque)
// and the Transparent flag (white pixels drawn transparent). Composed into one ARGB32 image
// to show or save. Every new picture is filled before drawing.
#include <QColor>
#include <QImage>
#include <QString>
#include <memory>

struct Picture {
    QImage image;
    QImage mask;            // null: no mask
    int Transparent = 0;

    static std::shared_ptr<Picture> make(int width, int height, const QColor& fill = Qt::white); // throws on a null image
    int width() const { return image.width(); }
    int height() const { return image.height(); }
    QImage composed() const;
};
using PicturePtr = std::shared_ptr<Picture>;

// An icon composed with a separate mask picture: the mask's grey is the opacity (black opaque,
// white transparent; a transparent mask pixel counts as white). Without a mask, or with the icon
// given as its own mask, the icon keeps its own mask and transparency. Transparent leaves out
// pure white.
QImage composeWithMask(const PicturePtr& icon, const PicturePtr& mask);

namespace Png {
PicturePtr open(const QString& path);                  // throws when it cannot be read; mask from the alpha
void save(const QString& path, const Picture& picture); // throws when it cannot be written
}
