#pragma once

#include <QString>
#include <QVector>

class QLineEdit;

namespace ui {

// An edit mask as the fields declare it, "99.999-999;0;_": the picture, then whether the literals are stored
// (0: only what was typed in the blanks; 1, the default: with the literals), then the blank character.
// Picture: 0 digit, 9 optional digit, L letter, l optional letter, A letter or digit, a optional one, C any
// character, c optional one, # optional digit or sign, > upper case, < lower case, <> as typed, \ the next
// character is a literal, ! leading (ignored here); anything else is a literal.
class MascaraEdicao {
public:
    MascaraEdicao() = default;
    explicit MascaraEdicao(const QString& mascara);

    bool vazia() const { return posicoes_.isEmpty(); }
    // The same mask for QLineEdit::setInputMask ("00.000-000;_").
    QString qt() const { return qt_; }
    bool gravaLiterais() const { return gravaLiterais_; }
    // The value to store from the box's displayed text: the typed characters, with the literals when the mask
    // keeps them; empty when nothing was typed in the blanks.
    QString valor(const QString& exibido) const;

    // Applies the mask to the box: input mask, blank character, the box's width of characters.
    void aplicar(QLineEdit* edit) const;
    // The value to store from what the box shows.
    QString valor(const QLineEdit* edit) const;

private:
    struct Posicao {
        QChar c;
        bool literal;
    };
    QVector<Posicao> posicoes_;
    QString qt_;
    bool gravaLiterais_ = true;
    QChar branco_ = QLatin1Char('_');
};

} // namespace ui
