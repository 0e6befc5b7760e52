#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// Screens reached by name, so a screen can open another without depending on its code, and a data-module
// operation can ask for a window. Each subsystem registers its screens at start-up; a name nobody registered
// says that the function comes in a later version.
namespace telas {

// Shows the screen (modally, through the modal seam) and returns its result. The context is what the
// caller hands over (a dataset, a widget), may be null.
using Abrir = std::function<int(QWidget* parent, QObject* contexto)>;

void registrar(const QString& nome, Abrir abrir);
bool registrada(const QString& nome);
int abrir(const QString& nome, QWidget* parent = nullptr, QObject* contexto = nullptr);
// Forgets every registration (tests).
void limpar();

} // namespace telas

// Functions whose screens come with a later version say so.
void EmProximaVersao(const QString& funcao);
