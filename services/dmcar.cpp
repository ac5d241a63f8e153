#include "services/dmcar.h"

#include "data/dm.h"

Tfdmcar *Tfdmcar::s_instance = nullptr;

Tfdmcar::Tfdmcar(Tfdm &dm, QObject *parent)
    : DocumentosTercero(dm,
                        {QStringLiteral("busca_id_doc_cartera"), QStringLiteral("saldo_doc_cartera"), 45,
                         QStringLiteral("select reca_id from anticipos_cliente where ancl_id = ")},
                        parent)
{
    s_instance = this;
    dm.ConfigurarProviders(this);
}

Tfdmcar::~Tfdmcar()
{
    if (s_instance == this)
        s_instance = nullptr;
}

Tfdmcar &Tfdmcar::instance()
{
    Q_ASSERT(s_instance);
    return *s_instance;
}

bool Tfdmcar::valide_doc_cartera(const QString &nit, int tipo, const QString &prefijo, const QString &numero,
                                 const QDate &fecha, Campo id, Campo rtfte, Campo rtiva, Campo rtica, Campo rcree,
                                 Campo descuento, Campo saldo, Campo sucursal)
{
    const db::Row row = busque(tipo, prefijo, numero, nit, fecha);
    const qint64 error = row.isEmpty() ? -1 : row.value(QStringLiteral("ERROR")).toInt();
    if (error != 0) {
        if (!row.isEmpty())
            rechazo(error);
        id.asigne(0);
        for (const Campo &c : {rtfte, rtiva, rtica, rcree, descuento, saldo})
            c.asigne(QStringLiteral("0"));
        return false;
    }
    const qint64 ident = row.value(QStringLiteral("ID")).toInt();
    id.asigne(ident);
    int sign = 1;
    if (tipo == 45)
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
    }
    const db::Row branch = m_dm.Quorbit.queryFirst(
        QStringLiteral("select mvcl_sucursal from movimiento_clientes where mvcl_tiporef = ") + QString::number(tipo) +
        QStringLiteral(" and mvcl_idref = ") + id.texto());
    if (!branch.isEmpty())
        sucursal.asigne(branch.at(0).toString());
    return true;
}

db::Money Tfdmcar::saldo_doc_cartera(int tipo, int id, const QDate &fecha) { return saldo(tipo, id, fecha); }
