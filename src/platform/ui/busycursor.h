#pragma once

namespace ui {

// The busy cursor for its lifetime, restored also when an exception leaves the scope.
class BusyCursorGuard {
public:
    BusyCursorGuard();
    ~BusyCursorGuard();
    BusyCursorGuard(const BusyCursorGuard&) = delete;
    BusyCursorGuard& operator=(const BusyCursorGuard&) = delete;
};

// Makes the dataset layer's long operations show the busy cursor.
void installBusyHooks();

} // namespace ui
