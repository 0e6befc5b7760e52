#pragma once

#include <QObject>

#include <functional>

namespace ui {

// Runs work on another thread while this one's event loop keeps the windows alive (repaints, a cancel button);
// returns when the work ends and rethrows what it threw. For long engine work only (a backup, a restore) that
// uses a connection of its own.
void esperarEmSegundoPlano(const std::function<void()>& trabalho);

// From any thread: runs f later on the thread of alvo, unless alvo is gone by then.
void naTela(QObject* alvo, std::function<void()> f);

} // namespace ui
