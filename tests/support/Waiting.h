#pragma once
// Waiting for an event in a test: the event loop runs until the condition holds. There is no
// clock here on purpose: a busy machine may take long, and ctest's TIMEOUT ends a test whose
// event never comes.
#include <QTest>

#include <limits>

namespace Waiting {

template <class Condition>
void until(Condition condition)
{
    (void)QTest::qWaitFor(condition, std::numeric_limits<int>::max());
}

}
