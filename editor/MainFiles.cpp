#include "Main.h"

#include <QImage>

void Main::FolderPop_Change() {}
void Main::UpBevel_Action() {}
QImage Main::addIconToFile(const QString&) { return {}; }
bool Main::FileBox_CellClick(int, int, int, int) { return false; }
void Main::BevelButton1_Action() {}
void Main::BevelButton2_Action() {}
void Main::BevelButton3_Action() {}
void Main::DeleteButton_Action() {}
void Main::SaveFileButton_Action() {}
bool Main::Editfield1_KeyDown(const QString&) { return false; }
