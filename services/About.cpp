#include "About.h"

#include "app/Controls.h"

About::About()
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Quillbox X"));
    fitTexts(this);
}
