#pragma once
// Every test class registers itself; the folder's test executable runs one class
// (--class Name, as ctest does) or all of them.
#include <QObject>
#include <functional>
#include <vector>

namespace TestRegistry {
struct Entry {
    const char* name;
    std::function<QObject*()> make;
};
std::vector<Entry>& entries();
struct Registrar {
    Registrar(const char* name, std::function<QObject*()> make) { entries().push_back({name, std::move(make)}); }
};
}

#define QB_REGISTER_TEST(Class) \
    static TestRegistry::Registrar qbRegistrar_##Class(#Class, [] { return static_cast<QObject*>(new Class); });
