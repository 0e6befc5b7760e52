#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// Longest Texto with the currency names "REAL" and "REAIS" (454.454.454.454,54); the receipt's column for the
// words holds at least this.
inline constexpr int TamanhoMaximoExtenso = 194;

enum TTipoTexto { ttMaiuscula = 0, ttMinuscula = 1 };

// The amount in words as receipts print it: upper-case (or lower-case) words with the currency names as
// properties, up to 999.999.999.999,99. Texto is recomputed on every change and copied to the associated
// label (any object with a "text" property, such as a QLabel); the reference clears itself when the label
// goes away.
class TValorPorExtenso : public QObject {
    Q_OBJECT
public:
    explicit TValorPorExtenso(QObject* owner = nullptr);

    double Valor() const { return valor_; }
    // Throws std::invalid_argument for a negative (or not a number) amount and std::out_of_range from one
    // trillion on; either changes nothing.
    void setValor(double v);
    QString MoedaNoSingular() const { return singular_; }
    void setMoedaNoSingular(const QString& s);
    QString MoedaNoPlural() const { return plural_; }
    void setMoedaNoPlural(const QString& s);
    TTipoTexto TipoDoTexto() const { return tipo_; }
    void setTipoDoTexto(TTipoTexto t);
    QObject* LabelAssociado() const { return label_; }
    void setLabelAssociado(QObject* label);
    const QString& Texto() const { return texto_; }

    // The words of an amount with the given currency names, as Texto gives them (empty from one trillion on).
    static QString escrever(double valor, const QString& singular, const QString& plural, TTipoTexto tipo);

protected:
    virtual void calcular();

private:
    void mostrar();

    double valor_ = 0;
    QString singular_ = QStringLiteral("REAL");
    QString plural_ = QStringLiteral("REAIS");
    TTipoTexto tipo_ = ttMaiuscula;
    QPointer<QObject> label_;
    QString texto_;
};
