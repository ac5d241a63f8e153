#include "services/dmcxp.h"

#include "data/dm.h"

Tfdmcxp *Tfdmcxp::s_instance = nullptr;

Tfdmcxp::Tfdmcxp(Tfdm &dm, QObject *parent)
    : DocumentosTercero(dm,
                        {QStringLiteral("busca_id_doc_cxpagar"), QStringLiteral("saldo_doc_cxpagar"), 55,
                         QStringLiteral("select egre_id from anticipos_proveedor where anpr_id = ")},
                        parent)
{
    s_instance = this;
}

Tfdmcxp::~Tfdmcxp()
{
    if (s_instance == this)
        s_instance = nullptr;
}

Tfdmcxp &Tfdmcxp::instance()
{
    Q_ASSERT(s_instance);
    return *s_instance;
}

bool Tfdmcxp::valide_doc_cxpagar(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                                 const QDate &fecha, Campo id, Campo rtfte, Campo rtiva, Campo rtica, Campo rcree,
                                 Campo descuento, Campo saldo, Campo numero_proveedor)
{
    const db::Row row = busque(tipo, prefijo, numero, nit, fecha);
    const qint64 error = row.isEmpty() ? -1 : row.value(QStringLiteral("ERROR")).toInt();
    if (error != 0) {
        if (!row.isEmpty())
            rechazo(error);
        id.asigne(0);
        for (const Campo &c : {rtfte, rtiva, rtica, rcree, descuento, saldo})
            c.asigne(QStringLiteral("0"));
        numero_proveedor.asigne(QString());
        return false;
    }
    const qint64 ident = row.value(QStringLiteral("ID")).toInt();
    int sign = 1;
    if (tipo == 55)
        sign = signo_anticipo(ident);
    if (sign != 0) {
        auto put = [&row, sign](Campo c, const char *column) {
            const db::Money v = row.value(QLatin1String(column)).toMoney();
            c.asigne(sign < 0 ? -v : v);
        };
        put(saldo, "SALDO");
        put(descuento, "DTOF");
        put(rtfte, "RTFTE");
        put(rtiva, "RTIVA");
        put(rtica, "RTICA");
        put(rcree, "RCREE");
        numero_proveedor.asigne(row.value(QStringLiteral("NUMPROV")).toString());
    }
    id.asigne(ident);
    return true;
}

db::Money Tfdmcxp::saldo_doc_cxpagar(int tipo, int id, const QDate &fecha) { return saldo(tipo, id, fecha); }
