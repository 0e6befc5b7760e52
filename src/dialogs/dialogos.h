#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// Pieces shared by the small dialogs.
namespace dialogos {

QLabel* titulo(const QString& texto, QWidget* parent);
// A date box "dd/mm/yyyy" that takes only digits.
QLineEdit* campoData(const QString& nome, QWidget* parent);
QPushButton* botao(const QString& nome, const QString& texto, const QString& tecla, QWidget* parent);
QHBoxLayout* linhaBotoes(std::initializer_list<QPushButton*> botoes);
// A remembered text is a convenience: a settings file that cannot be written is reported, and the dialog
// still closes.
void gravarSemFalhar(const QString& secao, const QString& chave, const QString& valor);

// The progress windows' picture, gauges and captions.
QLabel* figura(QWidget* parent);
QProgressBar* barra(const QString& nome, QWidget* parent);
QLabel* legenda(const QString& nome, QWidget* parent);
void avancar(QProgressBar* gauge);

} // namespace dialogos
