#include "Assistant.h"

Assistant::Assistant()
{
    setObjectName(QStringLiteral("Assistant"));
    setWindowTitle(QStringLiteral("Setup Assistant"));
}
