#pragma once
// A flexible space: an empty item that takes up the bar's free width. When the bar is laid out
// for a view it asks the space's width through GetSubWidth; fitting the bar to its width then
// gives the space whatever the other items leave.
#include "platform/ESToolbarItem.h"

#include <functional>

class ESToolbarFlexibleSpace : public ESToolbarItem {
    Q_OBJECT
public:
    explicit ESToolbarFlexibleSpace(QWidget* parent = nullptr);

    std::function<int()> GetSubWidth;

    int preferredWidth() const override { return 0; }
};
