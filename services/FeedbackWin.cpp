#include "FeedbackWin.h"

FeedbackWin::FeedbackWin()
{
    setObjectName(QStringLiteral("FeedbackWin"));
    setWindowTitle(QStringLiteral("User Feedback"));
}
