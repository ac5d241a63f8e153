/*
 * Creates providers over the company connection and binds client data sets, and their detail data
 * sets, to them.
 */
#include "services/fuentes.h"

#include "data/dm.h"

#include <QRegularExpression>

namespace fuentes {

dataset::Provider *proveedor(Tfdm &dm, QObject *owner, const QString &componente, const QString &sql)
{
    Tfdm *central = &dm;
    // The name swaps the component's first character for P ("TVehiculo" gives "PVehiculo"), and
    // the connection is fetched from dm each time the provider asks for it.
    auto *p = new dataset::Provider(QStringLiteral("P") + componente.mid(1), componente,
                                    [central]() -> db::Connection & { return central->Quorbit(); }, owner);
    p->commandText = sql;
    return p;
}

QString con_parametro(const QString &sql, const QString &name, const QString &literal)
{
    QString out = sql;
    // The word boundary keeps ":NIT" from also matching the start of ":NIT2", and case is ignored.
    const QRegularExpression re(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(name)),
                                QRegularExpression::CaseInsensitiveOption);
    out.replace(re, literal);
    return out;
}

void enlace(dataset::ClientDataSet &data, dataset::Provider &provider, const QString &sql)
{
    data.setProvider(&provider);
    data.setCommandText(sql);
}

void enlace_detalle(dataset::ClientDataSet &master, dataset::ClientDataSet &detail, const Detalle &d)
{
    // A detail already nested under this master is not added again.
    if (detail.master() == &master)
        return;
    master.addDetail(&detail, d.sql, d.tabla);
}

} // namespace fuentes
