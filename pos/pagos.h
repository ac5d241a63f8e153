#pragma once

#include "data/db/money.h"
#include "services/recibo.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The payment lines of a cash receipt and their rules: a new line proposes what is left to pay,
// a line never takes the sum past the invoice total, a line of 0 disappears, a negative amount is
// refused, and with consecutive numbering the forms above cash get automatic bank data and numbers.
class PagosRecibo {
public:
    using Linea = LineaPago;
    // The stored maximum RCPA_NUMERO of a bank, account "9999" and form; empty when none.
    using Maximo = std::function<QString(const QString &banco, qint64 forma)>;

    static const QString kMontoNegativo;

    // Settings of the point of sale.
    bool numeracion = false;   // numeracion_formas_pago
    QString banco_automatico;  // configured bank of automatic numbers
    QDate fecha_trabajo;
    Maximo maximo_numero;      // proposes the numbers shown while the lines are typed

    // A new invoice: no lines, counters back to 0.
    void reinicie(db::Money totalFactura);
    db::Money total_factura() const { return m_total; }
    int contador() const { return m_contador; }

    const std::vector<Linea> &lineas() const { return m_lineas; }
    // The sum of the posted lines; empty when there are none.
    std::optional<db::Money> suma() const;

    // Editing, one line at a time.
    bool editando() const { return m_edicion.has_value(); }
    bool insertando() const { return m_edicion && m_fila < 0; }
    int fila_edicion() const { return m_fila; }  // -1 for a new line
    Linea &edicion() { return *m_edicion; }
    const Linea &edicion() const { return *m_edicion; }

    void nueva();
    void edite(int fila);
    void cambie_forma(qint64 forma);
    enum class Posteo { Posteada, Descartada, Rechazada };
    // The posting rules: a line of 0 (or nothing left to pay) is dropped; a negative one is refused
    // and stays in edit.
    Posteo poste();
    // What poste() would do with the line being edited, without doing it.
    Posteo previsto() const;
    void cancele();
    void elimine(int fila);

    // Numbers the automatic lines again from the stored maximum, as the store does inside its
    // transaction so that two points of sale cannot give the same number.
    void renumere(const Maximo &maximo);
    // The forms that take automatic numbers among the posted lines.
    std::vector<qint64> formas_automaticas() const;

private:
    db::Money suma_sin(int excluida) const;
    bool automatica(const Linea &l) const;
    QString siguiente_numero(qint64 forma, const Maximo &maximo);

    db::Money m_total;
    int m_contador = 0;
    qint64 m_ultimo = 0;
    std::vector<Linea> m_lineas;
    std::optional<Linea> m_edicion;
    int m_fila = -1;
};
