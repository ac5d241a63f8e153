#pragma once

#include "data/db/money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The payment lines of a cash receipt (RECIBOS_CAJA_PAGO) and their rules: a new line proposes
// what is left to pay, a line never takes the sum past the invoice total, a line of 0 disappears,
// and with consecutive numbering the forms above cash get automatic bank data and numbers.
class PagosRecibo {
public:
    struct Linea {
        int item = 0;                    // RCPA_ITEM
        qint64 fopa = 1;                 // FOPA_ID; 1 is cash
        QString banco;                   // RCPA_BANCO
        QString cuenta;                  // RCPA_CUENTA
        QString numero;                  // RCPA_NUMERO
        QDate fecha;                     // RCPA_FECHA
        std::optional<db::Money> monto;  // RCPA_MONTO
        std::optional<db::Money> iva;    // RCPA_IVAMONTO
    };

    // Settings of the point of sale.
    bool numeracion = false;   // numeracion_formas_pago
    QString banco_automatico;  // configured bank of automatic numbers
    QDate fecha_trabajo;
    // The stored maximum RCPA_NUMERO of a bank, account "9999" and form; empty when none.
    std::function<QString(const QString &banco, qint64 fopa)> maximo_numero;

    // A new invoice: no lines, counters back to 0.
    void reinicie(db::Money totalFactura);
    db::Money total_factura() const { return m_total; }
    int contador() const { return m_contador; }
    qint64 ultimo_automatico() const { return m_ultimo; }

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
    void cambie_forma(qint64 fopa);
    // The posting rules. False when the line was dropped (nothing to pay with it).
    bool poste();
    void cancele();
    void elimine(int fila);

private:
    db::Money suma_sin(int excluida) const;
    QString siguiente_numero(qint64 fopa);

    db::Money m_total;
    int m_contador = 0;
    qint64 m_ultimo = 0;
    std::vector<Linea> m_lineas;
    std::optional<Linea> m_edicion;
    int m_fila = -1;
};
