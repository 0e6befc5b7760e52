/*
 * Turns each named look into a Qt style sheet string and each named type role into a font derived
 * from a given base font; aplicar and aplicarFonte set those results straight on a widget. folhaDe
 * is a plain table lookup with one fixed sheet per look. fonte edits a copy of the base: relative
 * roles scale the point size, fixed-step roles add whole points and force bold. After each switch,
 * a value outside the enum falls back to an empty sheet or to the unchanged base.
 */
#include "platform/ui/aparencia.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace ui {

// Sheets without a selector style the widget they are set on. Sheets with selectors (QLabel,
// #PnMenu, QPushButton and the other object names) only reach widgets that match them, so those
// looks work only on a widget that has, or contains, that class or object name.
QString folhaDe(Aparencia a) {
    switch (a) {
    case Aparencia::Nenhuma:
        // An empty sheet makes setStyleSheet drop the widget's own sheet, so the style draws it
        // again.
        return {};
    case Aparencia::Destaque:
        return u"color: #1f3b63;"_s;
    case Aparencia::DestaqueNegrito:
        return u"color: #1f3b63; font-weight: bold;"_s;
    case Aparencia::Vencido:
        return u"color: #b00000; font-weight: bold;"_s;
    case Aparencia::Marca:
        return u"color: #1d4e89;"_s;
    case Aparencia::Subtitulo:
        return u"color: #5a6b80;"_s;
    case Aparencia::Versao:
        return u"color: #5a6b80; padding-left: 12px;"_s;
    case Aparencia::Ajuda:
        return u"color: #506070;"_s;
    case Aparencia::Atalhos:
        return u"color: #506070; border-top: 1px solid #c8d0d8; padding-top: 3px;"_s;
    case Aparencia::Dica:
        return u"color: #555;"_s;
    case Aparencia::Apagado:
        return u"color: #6a7a8c;"_s;
    case Aparencia::TituloAviso:
        return u"color: #8a1c1c;"_s;
    case Aparencia::Erro:
        return u"color: #c00000;"_s;
    case Aparencia::Normal:
        return u"color: black;"_s;
    case Aparencia::TextoSemFundo:
        return u"background: transparent;"_s;
    case Aparencia::Secao:
        return u"font-weight: bold; color: #1f4e79; padding-top: 6px;"_s;
    case Aparencia::TipoPlano:
        return u"color: #1f4e79; font-weight: bold;"_s;
    case Aparencia::Faixa:
        return u"background: #1d4e89; color: white; font-size: 16px; font-weight: bold; padding: 8px;"_s;
    case Aparencia::FaixaRodape:
        return u"background: #1d4e89; color: white; padding: 4px;"_s;
    case Aparencia::FaixaRodapeAjuda:
        return u"background: #1d4e89; color: white; padding: 3px;"_s;
    case Aparencia::IconeAjuda:
        return u"background: #1d4e89; color: white; font-weight: bold; font-size: 18px;border-radius: 18px;"_s;
    case Aparencia::Bloqueado:
        return u"background: #d4d4d4;"_s;
    case Aparencia::Logotipo:
        // The adjacent literals form a single string before _s makes one QString. The second rule
        // thickens the frame only while the label has the focus.
        return u"QLabel { background: white; border: 1px solid #b8c4d0; color: #8090a0; }"
               "QLabel:focus { border: 2px solid #3c78b4; }"_s;
    case Aparencia::BarraPrincipal:
        // The gradient runs top to bottom (y1 0 to y2 1). Hovered tool buttons inside the bar get
        // a translucent white overlay drawn over that gradient.
        return u"#PnMenu { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a5d9c, stop:1 #1b4378); }"
               "#PnMenu QToolButton { color: white; border: none; border-radius: 4px; padding: 4px 10px; }"
               "#PnMenu QToolButton:hover { background: rgba(255,255,255,40); }"_s;
    case Aparencia::TituloBarra:
        return u"color: white;"_s;
    case Aparencia::PainelCheques:
        // Like the bar and the foot, this only styles the widget named PnCheques, not the one it
        // is set on when the names differ.
        return u"#PnCheques { background: #eef3f9; }"_s;
    case Aparencia::Rodape:
        return u"#PnRodape { background: #e3eaf3; border-top: 1px solid #b8c6d8; }"_s;
    case Aparencia::ColunaMenu:
        return u"#PnEsquerda { background: #1f4e79; }"_s;
    case Aparencia::EntradaMenu:
        // Putting the rule under a QPushButton selector keeps it off any non-button widgets the
        // entry may hold.
        return u"QPushButton { background: #1f4e79; color: white; text-align: left; padding-left: 18px; border: none; }"_s;
    case Aparencia::EntradaMenuAtual:
        return u"QPushButton { background: white; color: #1f4e79; font-weight: bold; text-align: left; padding-left: 18px; border: none; }"_s;
    case Aparencia::SairMenu:
        return u"QPushButton { background: #1f4e79; color: #dde6ef; text-align: left; padding-left: 18px; border: none; }"_s;
    case Aparencia::TituloMenu:
        return u"font-size: 15pt; font-weight: bold; color: #1f4e79; padding: 6px;"_s;
    }
    // Reached only for a value outside the enum, which then gets no sheet of its own.
    return {};
}

void aplicar(QWidget* w, Aparencia a) { w->setStyleSheet(folhaDe(a)); }

// base is taken by value, so the caller's font changes only when the returned copy is set on
// something.
QFont fonte(Fonte f, QFont base) {
    // Scales the fractional point size: with a 10 pt base, Mensagem gives 11.5 pt and Visor gives
    // 16 pt in bold.
    const auto maior = [&base](double vezes, bool negrito) {
        base.setPointSizeF(base.pointSizeF() * vezes);
        if (negrito)
            base.setBold(true);
        return base;
    };
    // Adds whole points and always bolds: with a 10 pt base, Logotipo gives 22 pt and TituloLogin
    // gives 16 pt.
    const auto pontos = [&base](int mais) {
        base.setPointSize(base.pointSize() + mais);
        base.setBold(true);
        return base;
    };
    switch (f) {
    case Fonte::Negrito:
        // Only the weight changes; the size stays the base's.
        base.setBold(true);
        return base;
    case Fonte::Mensagem:
        return maior(1.15, false);
    case Fonte::TituloMensagem:
        return maior(1.4, true);
    case Fonte::Logotipo:
        return pontos(12);
    case Fonte::TituloLogin:
        return pontos(6);
    case Fonte::TituloPrincipal:
        return maior(1.5, true);
    case Fonte::Total:
        return maior(1.2, true);
    case Fonte::Titulo:
        return maior(1.3, true);
    case Fonte::Valor:
        return maior(1.3, false);
    case Fonte::Campo:
        return maior(1.2, false);
    case Fonte::Visor:
        return maior(1.6, true);
    case Fonte::Codigo:
        // Builds a new font from the family name alone, so the base's size and weight are not
        // carried over, unlike every other role.
        return QFont(u"Monospace"_s);
    }
    // Reached only for a value outside the enum, which leaves the base font untouched.
    return base;
}

// The widget's current font is the base, so applying a scaling role twice scales it twice.
void aplicarFonte(QWidget* w, Fonte f) { w->setFont(fonte(f, w->font())); }

} // namespace ui
