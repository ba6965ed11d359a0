#include "Main.h"

void Main::reloadFilePop() {}
void Main::LoadWidget(const QString&) {}
void Main::SaveWidget() {}
void Main::SaveWidgetAs() {}
void Main::LoadWidgetFolders(const QString&) {}
void Main::PreviewWidget() {}
void Main::BuildAndPreview() {}
