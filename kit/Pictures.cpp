/*
 * Loads pictures and cursors from the program's built-in resources and caches the named pictures.
 * A named accessor goes through cached() to its Slot, which on first use calls pictureResource()
 * and so readResource(). Callers of one accessor share a single Picture, so a change made to it
 * shows for all of them. Cursors, and pictures asked for by number, are read again at each call.
 */
#include "Pictures.h"

#include "AppCore.h"

#include "platform/Failure.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <array>

namespace {

// Counts attempts, including those for a path that does not exist; answers from the cache add
// nothing.
int reads = 0;

void needResources()
{
    if (!AppCore::instance())
        throw NilObjectFailure(QStringLiteral("the application's resources cannot be reached"));
}

// Gives a null image both for a missing file and for one that cannot be decoded, so callers need a
// single test.
QImage readResource(const QString& path)
{
    needResources();
    ++reads;
    if (!QFile::exists(path))
        return {};
    QImageReader reader(path);
    return reader.read();
}

// These values index the table in allSlots(), so both must keep the same order: kAssit is 2 and
// picks the third entry, picture 170. kSlotCount stays last because it sizes the array.
enum SlotIndex {
    kRightAssit, kLeftAssit, kAssit, kBARhelp, kBARhelp1, kQuillboxFlow, kBAR32folderUp, kBAR32folderadd,
    kBAR32pageadd, kBAR32add, kBARsaveWidget1, kBARfolderWidget, kBARsafari1, kBARfinderWidget, kBARsaveWidget,
    kBARsafari, kBARfolderWidget1, kBARfinderWidget1, kBARwidetwizard, kBARwidetwizard1, kBARWidgetHammar1,
    kBARWidgetHammar, kRemove, kBARwidetBackgroundWizard, kQBX128, kSlotCount
};

std::array<Pictures::Slot, kSlotCount>& allSlots()
{
    static std::array<Pictures::Slot, kSlotCount> all{{
        {168, false}, {169, false}, {170, true},  {177, false}, {186, false}, {187, false}, {189, false},
        {190, false}, {191, false}, {192, false}, {199, false}, {200, false}, {201, false}, {202, false},
        {203, false}, {204, false}, {205, false}, {206, false}, {207, false}, {208, false}, {209, false},
        {210, false}, {211, false}, {212, false}, {214, true},
    }};
    return all;
}

PicturePtr cached(SlotIndex index) { return allSlots()[index].get(); }

}

// A failed load leaves the slot empty, so the next call tries again. For a missing picture, a
// plain slot such as 168 answers null, while a transparent one such as 170 throws.
PicturePtr Pictures::Slot::get()
{
    if (cached_)
        return cached_;
    cached_ = pictureResource(number_);
    if (transparent_) {
        if (!cached_)
            throw NilObjectFailure(QStringLiteral("picture %1 is missing").arg(number_));
        cached_->Transparent = 1;
    }
    return cached_;
}

// A PicturePtr already handed out shares ownership, so its picture lives on with the holder.
void Pictures::releaseAll()
{
    for (Slot& slot : allSlots())
        slot.release();
}

int Pictures::resourceReads() { return reads; }

// Makes a new Picture at each call, independent of the slots, with its pixels always in ARGB32;
// null when the image cannot be read.
PicturePtr pictureResource(int number)
{
    const QImage image = readResource(QStringLiteral(":/pictures/%1.png").arg(number));
    if (image.isNull())
        return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->image = image.convertToFormat(QImage::Format_ARGB32);
    return picture;
}

std::optional<QCursor> cursorResource(int number)
{
    const QImage image = readResource(QStringLiteral(":/cursors/%1.png").arg(number));
    if (image.isNull())
        return std::nullopt;
    bool okX = false, okY = false;
    int x = image.text(QStringLiteral("HotSpotX")).toInt(&okX);
    int y = image.text(QStringLiteral("HotSpotY")).toInt(&okY);
    // The hot spot counts only if both numbers parse and lie inside the image. In a 16 by 16 image
    // an x of 16 is already outside, so both are dropped and QCursor, given -1, uses the centre.
    if (!okX || !okY || x < 0 || y < 0 || x >= image.width() || y >= image.height())
        x = y = -1;   // the centre
    return QCursor(QPixmap::fromImage(image), x, y);
}

QIcon iconWithMask(const PicturePtr& icon, const PicturePtr& mask)
{
    const QImage composed = composeWithMask(icon, mask);
    if (composed.isNull())
        return {};
    return QIcon(QPixmap::fromImage(composed));
}

// These accessors can answer null when the resource is missing, except assit() and QBX128(), whose
// slots are transparent and throw instead.
PicturePtr rightAssit() { return cached(kRightAssit); }
PicturePtr leftAssit() { return cached(kLeftAssit); }
PicturePtr assit() { return cached(kAssit); }
PicturePtr BARhelp() { return cached(kBARhelp); }
PicturePtr BARhelp1() { return cached(kBARhelp1); }
PicturePtr QuillboxFlow() { return cached(kQuillboxFlow); }
PicturePtr BAR32folderUp() { return cached(kBAR32folderUp); }
PicturePtr BAR32folderadd() { return cached(kBAR32folderadd); }
PicturePtr BAR32pageadd() { return cached(kBAR32pageadd); }
PicturePtr BAR32add() { return cached(kBAR32add); }
PicturePtr BARsaveWidget1() { return cached(kBARsaveWidget1); }
PicturePtr BARfolderWidget() { return cached(kBARfolderWidget); }
PicturePtr BARsafari1() { return cached(kBARsafari1); }
PicturePtr BARfinderWidget() { return cached(kBARfinderWidget); }
PicturePtr BARsaveWidget() { return cached(kBARsaveWidget); }
PicturePtr BARsafari() { return cached(kBARsafari); }
PicturePtr BARfolderWidget1() { return cached(kBARfolderWidget1); }
PicturePtr BARfinderWidget1() { return cached(kBARfinderWidget1); }
PicturePtr BARwidetwizard() { return cached(kBARwidetwizard); }
PicturePtr BARwidetwizard1() { return cached(kBARwidetwizard1); }
PicturePtr BARWidgetHammar1() { return cached(kBARWidgetHammar1); }
PicturePtr BARWidgetHammar() { return cached(kBARWidgetHammar); }
PicturePtr remove() { return cached(kRemove); }
PicturePtr BARwidetBackgroundWizard() { return cached(kBARwidetBackgroundWizard); }
PicturePtr QBX128() { return cached(kQBX128); }

// Reads cursor 168, which is a different file from picture 168 behind rightAssit(): the two kinds
// are numbered separately.
std::optional<QCursor> WebCursor() { return cursorResource(168); }
