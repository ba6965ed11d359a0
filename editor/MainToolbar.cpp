#include "Main.h"

void Main::createToolbar() {}
void Main::HideToolbarMethod(bool, int) {}
void Main::ToolbarControl_Open() {}
void Main::ToolbarControl_ToolbarHidden(bool hidden, int delta) { HideToolbarMethod(hidden, delta); }
int Main::ESToolbarButton1_GetSubWidth() { return 0; }
void Main::Event_Resized() {}
void Main::TCLoadAppleButton_Action() {}
void Main::TCSaveButton_Action() {}
void Main::TCSaveAsButton_Action() {}
void Main::TCWinWizButton_Action() {}
void Main::TCWinMgrButton_Action() {}
void Main::TCBackgroundMGR_Action() {}
void Main::TCPreviewButton_Action() {}
void Main::TCcreateButton_Action() {}
void Main::TCHelpButton_Action() {}
