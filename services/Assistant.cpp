/*
 * Builds a titled window that has no controls of its own.
 */
#include "Assistant.h"

#include "kit/Controls.h"

Assistant::Assistant()
{
    setObjectName(QStringLiteral("Assistant"));
    setWindowTitle(QStringLiteral("Setup Assistant"));
    fitTexts(this);
}
