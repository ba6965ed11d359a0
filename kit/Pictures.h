#pragma once
// The application's numbered pictures and its one cursor, compiled into the program as
// ":/pictures/<number>.png" and ":/cursors/<number>.png".
//
// Every picture has an accessor named after it. The accessor reads its picture at the first
// call and keeps it in its slot for the rest of the run, so that every control showing it
// shares one picture object. A slot left empty because the resources hold no such picture is
// read again at the next call. `assit` and `QBX128` are drawn Transparent: they set the
// picture's Transparent to 1 when they read it, and fail with NilObjectFailure when the
// picture is missing. `WebCursor` reads its cursor anew at every call.
//
// Mask pictures (black opaque, white transparent) are plain pictures; callers pair an icon
// with its mask, e.g. through iconWithMask.
#include "platform/Picture.h"

#include <QCursor>
#include <QIcon>
#include <optional>

PicturePtr rightAssit();               // 168
PicturePtr leftAssit();                // 169
PicturePtr assit();                    // 170, Transparent
PicturePtr BARhelp();                  // 177
PicturePtr BARhelp1();                 // 186, mask of BARhelp
PicturePtr QuillboxFlow();             // 187, the welcome picture, 261 x 327
PicturePtr BAR32folderUp();            // 189, file buttons' icons: 24 x 24
PicturePtr BAR32folderadd();           // 190
PicturePtr BAR32pageadd();             // 191
PicturePtr BAR32add();                 // 192
PicturePtr BARsaveWidget1();           // 199, mask of BARsaveWidget
PicturePtr BARfolderWidget();          // 200
PicturePtr BARsafari1();               // 201, mask of BARsafari
PicturePtr BARfinderWidget();          // 202
PicturePtr BARsaveWidget();            // 203
PicturePtr BARsafari();                // 204
PicturePtr BARfolderWidget1();         // 205, mask of BARfolderWidget
PicturePtr BARfinderWidget1();         // 206, mask of BARfinderWidget
PicturePtr BARwidetwizard();           // 207
PicturePtr BARwidetwizard1();          // 208, mask of BARwidetwizard
PicturePtr BARWidgetHammar1();         // 209, mask of BARWidgetHammar
PicturePtr BARWidgetHammar();          // 210
PicturePtr remove();                   // 211
PicturePtr BARwidetBackgroundWizard(); // 212, its own mask
PicturePtr QBX128();                   // 214, Transparent, 128 x 123

// The pointing hand shown over the help window's mail link (cursor 168), read at every call;
// nothing when the resources hold no such cursor.
std::optional<QCursor> WebCursor();

// Reads picture `number` from the resources, a new object at every call; nullptr when there
// is no such picture. Throws NilObjectFailure when the resources cannot be reached (no
// application object).
PicturePtr pictureResource(int number);

// Reads cursor `number` (hot spot from the PNG's "HotSpotX"/"HotSpotY" texts, else the
// centre); nothing when there is no such cursor. Throws like pictureResource.
std::optional<QCursor> cursorResource(int number);

// An icon composed from a picture and its mask: a mask pixel's darkness is its opacity
// (black opaque, white transparent); the icon's own transparency is kept. Without a mask, or
// with the icon itself as its mask, the icon's own transparency alone shapes it. A picture
// whose Transparent is 1 also leaves out its white pixels. A null icon gives a null QIcon.
QIcon iconWithMask(const PicturePtr& icon, const PicturePtr& mask);


namespace Pictures {

// One cache slot: a picture number, whether the picture is drawn Transparent, and the picture
// once read. The accessors above each own one.
class Slot {
public:
    Slot(int number, bool transparent) : number_(number), transparent_(transparent) {}
    PicturePtr get();
    void release() { cached_.reset(); }
    int number() const { return number_; }
    bool transparent() const { return transparent_; }

private:
    int number_;
    bool transparent_;
    PicturePtr cached_;
};

// Empties every accessor's slot (the exit path, after the event loop has ended).
void releaseAll();

// For tests: how many times the resources were read (pictures and cursors).
int resourceReads();

}
