#pragma once

// The CUDE of a stored invoice of one line without consumption tax, computed here from its
// stored row by the annex's concatenation, apart from the program's own code.
#include "data/db/connection.h"

#include <QCryptographicHash>
#include <QDateTime>

struct CudeFactura {
    QString numero;  // prefix and number without leading zeros
    QString cude;
};

inline CudeFactura cude_factura(db::Connection &company, qint64 factId, const QDateTime &emision,
                                const QString &nitEmisor, const QString &adquirente, const QString &pin,
                                const QString &ambiente)
{
    const db::Row f = company.queryFirst(
        QStringLiteral("select pref_pre, fact_numero, fact_fecha, fact_total, fact_ivamonto from facturas where fact_id = %1")
            .arg(factId));
    const db::Money total = f.at(3).toMoney(), iva = f.at(4).toMoney();
    const QString numero = f.at(0).toString().trimmed() + QString::number(f.at(1).toString().toInt());
    const QString cadena = numero + f.at(2).toDate().toString(Qt::ISODate) +
                           emision.toOffsetFromUtc(-5 * 3600).toString("HH:mm:ss") + "-05:00" +
                           (total - iva).toString(2) + "01" + iva.toString(2) + "04" + "0.00" + "03" + "0.00" +
                           total.toString(2) + nitEmisor + adquirente + pin + ambiente;
    return {numero, QString::fromLatin1(QCryptographicHash::hash(cadena.toUtf8(), QCryptographicHash::Sha384).toHex())};
}
