#pragma once
#include "kit/Instance.h"
#include "platform/Picture.h"
#include "wizard/BackgroundDrawing.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// A rectangle control filled with a colour and framed by a one-pixel border: the background
// maker's colour swatches. A mouse-down that MouseDown claims (answers true) brings the mouse-up
// to MouseUp.
class ColorRect : public QWidget {
    Q_OBJECT
public:
    explicit ColorRect(QWidget* parent = nullptr);
    QColor FillColor() const { return fill_; }
    void setFillColor(const QColor& colour);
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor fill_;
    bool claimed_ = false;
};

// The background maker: the user sets the size, roundness, border and colours of a widget
// background, sees it on the large canvas Canvas1, and saves it as a PNG of their choice
// ("Export PNG") or as the wizard's front and back pictures "Default.png" and "Default_back.png"
// in the application folder, with a preview of each file saved. The settings live only in the
// controls; closing the window discards them. When ExportPNGButton's caption is "Return" (the
// wizard shows the window so), that button closes the window without saving.
class BackGroundWin : public QWidget, public ImplicitInstance<BackGroundWin> {
    Q_OBJECT
public:
    BackGroundWin();

    template <class T = QWidget>
    T* control(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

    // The files set by "Set as Front Image" and "Set as Back Image"; empty until then.
    QString frontimage;
    QString backimage;

    void Event_Open();
    bool Event_KeyDown(const QString& key, bool command);
    void RoundSlider_ValueChanged();
    void bTransSlider_ValueChanged();
    void HeightBox_LostFocus();
    void WidthBox_LostFocus();
    void BorderWidthField_LostFocus();
    void FillColorButton_Action();
    void BorderColorButton_Action();
    bool FillRect_MouseDown(int x, int y);
    void FillRect_MouseUp(int x, int y);
    bool borderRect_MouseDown(int x, int y);
    void borderRect_MouseUp(int x, int y);
    void ExportPNGButton_Action();
    void SetFrontButton_Action();
    void SetBackButton_Action();
    void ViewFrontButton_Action();
    void ViewBackButton_Action();

    // Redraws Canvas1 from the settings (DrawBox).
    void UpdateWindow();
    // Draws the picture of the controls' settings as Canvas1's backdrop; on failure shows
    // "error in drawbox" and leaves the previous backdrop.
    void DrawBox();
    // The settings as the controls hold them now.
    BackgroundSettings Settings() const;
    // Show the file just saved (read back from it) in the front or back preview with its name
    // and size. A file that cannot be read back shows the preview's own message.
    void DrawFront(const PicturePtr& picture, const QString& file);
    void DrawBack(const PicturePtr& picture, const QString& file);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseColor(const char* swatch);
    PicturePtr drawnPicture() const;   // the picture on Canvas1; a missing one is a failure
    // Saves the drawn picture as the wizard's front or back picture and shows its preview.
    void setAsImage(QString& image, const char* fileName, bool front);
    void drawPreview(const PicturePtr& picture, const QString& file, const char* canvas, const char* text,
                     const QString& failure);
};
