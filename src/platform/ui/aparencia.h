#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace ui {

// The program's own colours and fonts, by name, kept in one table (aparencia.cpp). A widget that is not drawn as
// the style draws it takes one of these. They stay style sheets of the widgets that take them: one application
// style sheet would hand every other widget to Qt's style-sheet style, which draws some of them differently.
enum class Aparencia {
    Nenhuma,          // as the style draws it
    Destaque,         // dark blue text: titles, totals, the logged user, the day of a date
    DestaqueNegrito,  // the same in bold
    Vencido,          // dark red bold: what is overdue
    Marca,            // the program's name on the splash and login windows
    Subtitulo,        // blue-grey text under the program's name
    Versao,           // the build, after the logged user
    Ajuda,            // a help line under a list or a form
    Atalhos,          // the shortcuts line at the foot of a register
    Dica,             // grey text: how to leave a message, a hint
    Apagado,          // the calculator's pending operation
    TituloAviso,      // the title of a timed message
    Erro,             // a help line that tells what went wrong
    Normal,           // the same line when nothing is wrong
    TextoSemFundo,    // a read-only text box that shows a message on the window's background
    Secao,            // the heading of a section of a settings page
    TipoPlano,        // what kind of plan a payment plan is
    Faixa,            // white on dark blue: the banner at the top of the expense entry
    FaixaRodape,      // white on dark blue: "press Esc" at the foot of a window
    FaixaRodapeAjuda, // the same, thinner, at the foot of the help window
    IconeAjuda,       // the round "?" of the help window
    Bloqueado,        // a box the user may not change
    Logotipo,         // the company's logo frame, with its focus
    BarraPrincipal,   // the main window's top bar (#PnMenu) and its buttons
    TituloBarra,      // the program's name on that bar
    PainelCheques,    // the main window's cheques panel (#PnCheques)
    Rodape,           // the main window's foot (#PnRodape)
    ColunaMenu,       // the settings menu's left column (#PnEsquerda)
    EntradaMenu,      // an entry of that column
    EntradaMenuAtual, // the entry of the page shown
    SairMenu,         // the column's way out
    TituloMenu,       // the settings menu's title
};

// The program's own type sizes and weights, by name, beside the looks. Each changes the font the widget has
// only as its name says, so the user's desktop font stays the base.
enum class Fonte {
    Negrito,         // bold: a panel's title, a total, the amount to pay, the day of a date
    Mensagem,        // 15% larger: the text of a message window
    TituloMensagem,  // bold, 40% larger: the title of a timed message
    Logotipo,        // bold, 12 points larger: the program's name on the splash window
    TituloLogin,     // bold, 6 points larger: the program's name on the login window
    TituloPrincipal, // bold, 50% larger: the main window's title
    Total,           // bold, 20% larger: the total under a list
    Titulo,          // bold, 30% larger: a dialog's title or banner
    Valor,           // 30% larger: an amount being typed
    Campo,           // 20% larger: a large entry box
    Visor,           // bold, 60% larger: the calculator's display
    Codigo,          // fixed width: SQL text
};

QFont fonte(Fonte f, QFont base);
void aplicarFonte(QWidget* w, Fonte f);

// The style sheet of a look.
QString folhaDe(Aparencia a);
// Gives the widget the look (Aparencia::Nenhuma takes it back to the style's).
void aplicar(QWidget* w, Aparencia a);

} // namespace ui
