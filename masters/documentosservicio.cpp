/*
 * Builds the SQL and file names for a third party's documents in tercero_documentos, keyed by NIT
 * and item number. Queries and deletes run on the data module's Quorbit connection. Writing a file
 * is a plain QFile write.
 */
#include "masters/documentosservicio.h"

#include "data/dm.h"
#include "data/sqltext.h"

#include <QFile>

QString ServicioDocumentos::archivo_temporal(const QString &directorio, const QString &nit, int item)
{
    // A NIT may hold any character; one that names a folder or that no file name takes would put
    // the file elsewhere, or nowhere.
    QString nombre = nit;
    for (QChar &c : nombre)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    // The NIT and the item are joined with no separator. For example, directory "/tmp", NIT "80/1"
    // and item 3 give "/tmp/pdf80_13.pdf".
    return directorio + QStringLiteral("/pdf") + nombre + QString::number(item) + QStringLiteral(".pdf");
}

QString ServicioDocumentos::sentencia_lista(const QString &nit)
{
    return QStringLiteral("select * from tercero_documentos where terc_nit = ") + sqltext::text(nit);
}

int ServicioDocumentos::siguiente_item(const QString &nit)
{
    // The coalesce makes a third party with no documents give 0 + 1 = 1.
    const db::Row r = m_dm.Quorbit().queryFirst(
        QStringLiteral("select coalesce(max(tedo_item), 0) + 1 from tercero_documentos where terc_nit = ") +
        sqltext::text(nit));
    // The isEmpty test covers a query that returns no row at all.
    return r.isEmpty() ? 1 : int(r.at(0).toInt());
}

void ServicioDocumentos::borre(const QString &nit, int item)
{
    m_dm.Quorbit().execute(QStringLiteral("delete from tercero_documentos where terc_nit = ") + sqltext::text(nit) +
                         QStringLiteral(" and tedo_item = ") + QString::number(item));
}

bool ServicioDocumentos::escriba(const QString &archivo, const QByteArray &bytes)
{
    QFile f(archivo);
    // Truncate drops the tail of an older, longer file. A short write counts as failure, as does a
    // failed open.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
