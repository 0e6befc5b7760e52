/*
 * Turns a field's declared edit mask into a QLineEdit input mask and reads back the value to
 * store. The constructor splits the declaration into sections, then walks the picture once,
 * building the Qt mask string and one position for each character the box shows, input or literal.
 * valor walks those same positions against the displayed text, so both must come from the same
 * declaration.
 */
#include "platform/ui/mascara.h"

#include <QLineEdit>

namespace ui {

namespace {

// Characters QLineEdit reads as mask codes: as literals they go escaped.
bool especialNoQt(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(c); }

// The picture, the storing flag and the blank, split at the semicolons that are not escaped.
QStringList secoes(const QString& m) {
    QStringList partes;
    QString atual;
    for (int i = 0; i < m.size(); ++i) {
        if (m[i] == QLatin1Char('\\') && i + 1 < m.size()) {
            atual += m[i];
            atual += m[++i];
        } else if (m[i] == QLatin1Char(';') && partes.size() < 2) {
            partes << atual;
            atual.clear();
        } else {
            atual += m[i];
        }
    }
    partes << atual;
    return partes;
}

} // namespace

MascaraEdicao::MascaraEdicao(const QString& mascara) {
    const QStringList partes = secoes(mascara);
    const QString figura = partes.value(0);
    if (figura.isEmpty())
        return;
    if (partes.size() > 1)
        gravaLiterais_ = partes[1].trimmed() != QLatin1String("0");
    if (partes.size() > 2 && !partes[2].isEmpty())
        branco_ = partes[2][0];

    const auto entrada = [this](char qt) {
        posicoes_.push_back({QLatin1Char(qt), false});
        qt_ += QLatin1Char(qt);
    };
    const auto literal = [this](QChar c) {
        posicoes_.push_back({c, true});
        if (especialNoQt(c))
            qt_ += QLatin1Char('\\');
        qt_ += c;
    };
    for (int i = 0; i < figura.size(); ++i) {
        const QChar c = figura[i];
        switch (c.unicode()) {
        case '!':
            break;
        // Case markers add to the Qt mask but take no position, since the box shows no character
        // for them; "<>" becomes Qt's "!", which turns case conversion off.
        case '<':
            if (i + 1 < figura.size() && figura[i + 1] == QLatin1Char('>')) {
                qt_ += QLatin1Char('!');
                ++i;
            } else {
                qt_ += QLatin1Char('<');
            }
            break;
        case '>':
            qt_ += QLatin1Char('>');
            break;
        case '\\':
            if (i + 1 < figura.size())
                literal(figura[++i]);
            break;
        // The field's digit codes are the reverse of Qt's: the required 0 becomes Qt's 9, and the
        // optional 9 becomes Qt's 0.
        case '0':
            entrada('9');
            break;
        case '9':
            entrada('0');
            break;
        case 'L':
            entrada('A');
            break;
        case 'l':
            entrada('a');
            break;
        case 'A':
            entrada('N');
            break;
        case 'a':
            entrada('n');
            break;
        case 'C':
            entrada('X');
            break;
        case 'c':
            entrada('x');
            break;
        case '#':
            entrada('#');
            break;
        case '_':
            literal(QLatin1Char(' '));
            break;
        default:
            literal(c);
        }
    }
    if (posicoes_.isEmpty()) {
        qt_.clear();
        return;
    }
    qt_ += QLatin1Char(';');
    qt_ += branco_;
}

QString MascaraEdicao::valor(const QString& exibido) const {
    QString out;
    bool digitado = false;
    for (int i = 0; i < posicoes_.size(); ++i) {
        const Posicao& p = posicoes_[i];
        if (p.literal) {
            if (gravaLiterais_)
                out += p.c;
            continue;
        }
        // Position i reads character i of the shown text, and a shorter text reads as blanks. With
        // "99.999-999;0;_" and "12.345-___" this gives "12345"; with flag 1 it gives "12.345-".
        const QChar c = i < exibido.size() ? exibido[i] : branco_;
        if (c == branco_ || c == QLatin1Char(' '))
            continue;
        out += c;
        digitado = true;
    }
    // Literals alone are no value: a box holding only blanks gives an empty string, whatever the
    // flag.
    return digitado ? out : QString();
}

void MascaraEdicao::aplicar(QLineEdit* edit) const {
    if (vazia())
        return;
    edit->setInputMask(qt_);
}

QString MascaraEdicao::valor(const QLineEdit* edit) const { return valor(edit->displayText()); }

} // namespace ui
