#pragma once

namespace ui {

// Makes db::BusyCursor, the one busy-cursor guard of the program, show the wait cursor when there is a screen.
void installBusyHooks();

} // namespace ui
