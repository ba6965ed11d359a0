#include "Main.h"

void Main::SetSyntaxWords(int) {}
void Main::ColorizeThread1_Run() {}
void Main::Find(const QString&, const QString&, int) {}
