/*
 * Runs the registered test classes one after another under a single App, passing each the
 * arguments left once --class and its name are taken out, and turns the summed failures into
 * status 0 or 1.
 */
#include "TestRegistry.h"

#include "app/App.h"

#include <QApplication>
#include <QTest>
#include <cstring>
#include <memory>

// A static inside the function is built on first use, so registrars can add entries before main in
// any order.
std::vector<TestRegistry::Entry>& TestRegistry::entries()
{
    static std::vector<Entry> list;
    return list;
}

int main(int argc, char** argv)
{
    // "--class Name" picks one class; every other argument goes to Qt Test.
    const char* only = nullptr;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--class") == 0 && i + 1 < argc) {
            only = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    int qtArgc = int(args.size());
    App app(qtArgc, args.data());
    int failures = 0;
    bool ran = false;
    for (auto& entry : TestRegistry::entries()) {
        if (only && std::strcmp(entry.name, only) != 0)
            continue;
        ran = true;
        std::unique_ptr<QObject> test(entry.make());
        failures += QTest::qExec(test.get(), qtArgc, args.data());
    }
    if (only && !ran) {
        qCritical("no test class named %s", only);
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
