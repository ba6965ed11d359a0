#include "FeedbackWin.h"

#include "app/Controls.h"

FeedbackWin::FeedbackWin()
{
    setObjectName(QStringLiteral("FeedbackWin"));
    setWindowTitle(QStringLiteral("User Feedback"));
    fitTexts(this);
}
