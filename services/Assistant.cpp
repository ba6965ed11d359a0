#include "Assistant.h"

#include "app/Controls.h"

Assistant::Assistant()
{
    setObjectName(QStringLiteral("Assistant"));
    setWindowTitle(QStringLiteral("Setup Assistant"));
    fitTexts(this);
}
