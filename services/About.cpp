#include "About.h"

About::About()
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Quillbox X"));
}
