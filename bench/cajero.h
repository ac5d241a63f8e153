#pragma once

// The cashier's four operations driven through the point-of-sale window with keys, each
// recorded through the access layer and replayed on a twin vehicle as its floor.
#include "bench/medidas.h"

#include <QString>
#include <QStringList>
#include <map>

namespace bench {

struct Operacion {
    QString nombre;          // entry, exit, cash_save, forms_save
    QString motor;           // embedded, server
    Serie programa;          // seconds
    Serie pintura;           // of which: the events after the key (painting the window)
    Serie impresion;         // after the window was ready: until the print thread was done
    Serie piso;
    std::map<int, int> sentencias;     // statements per operation -> how many operations
    std::map<int, int> transacciones;
    QStringList ejemplo;     // the statements of one operation, in order
    int minimoSentencias = 0;
    int minimoTransacciones = 0;
    QString razonMinimo;
    double razon() const { return piso.mediana() > 0 ? programa.mediana() / piso.mediana() : 0; }
};

struct Caja {
    QString entrada;   // SERVIDORES.cfg entry: a directory or host:/directory
    QString motor;     // "embedded" or "server"
    QString usuario = QStringLiteral("SYSDBA");
    QString clave;
    int vehiculos = 500;
};

// Drives `vehiculos` vehicles in and out (cash and payment forms alternating). Messages other
// than the missing printer's are logged: a run that shows them measured something else.
std::vector<Operacion> mida_caja(const Caja &caja, QTextStream &log);

} // namespace bench
