#pragma once

#include <QString>

#include <functional>

// Text of the out-of-range box of Extenso.
extern const QString ExtensoForaDoIntervalo;

// The amount in words as cheques print it: capital initials, no accents, "Real"/"Reais" fixed, 0 to 999.999,99,
// closed by the fill (Preenchimento written Repeticoes times). An amount out of range is reported through
// foraDoIntervalo (the caller's message box) and gives the fill alone. The amount is taken rounded to cents,
// as its figure prints, so the words never disagree with the figure.
QString Extenso(double Valor, const QString& Preenchimento, int Repeticoes,
                const std::function<void(const QString&)>& foraDoIntervalo = {});
