#pragma once

class QWidget;

// The expense entry works on the movement module's datasets: these open them (an empty movement list ready
// for a new entry, the lists the entry chooses from) and release them afterwards.
void AbrirDespesas(QWidget* parent = nullptr);
void FecharDespesas(QWidget* parent = nullptr);
// Opens, shows the expense entry modally, releases; returns the entry's result.
int AbrirEFecharDespesas(QWidget* parent = nullptr);
