#include "reports/ocupacionservicio.h"

#include "data/dm.h"
#include "data/sqltext.h"
#include "data/tiposdocumento.h"
#include "print/codigosdatos.h"
#include "print/formatrenderer.h"
#include "print/impresiondocumentos.h"
#include "print/reportjob.h"

ServicioOcupacion::ServicioOcupacion(Tfdm &dm, QString prefijo) : m_dm(dm), m_prefijo(std::move(prefijo)) {}

QString ServicioOcupacion::sentencia()
{
    // A subscriber's vehicle says so in its own column: the board sorts and filters them apart.
    return QStringLiteral("select parq_id, parq_vehiculo, parq_fecini, parq_horaini, tich_nom, trim(case when "
                          "p.parq_mensualidad is not null then 'Mensualidad' else 'Visitante' end) parq_cliente from parqueadero p, "
                          "tipo_vehiculo t where parq_factura = 0 and parq_anulado = 'N' and p.tivh_cod = t.tivh_cod "
                          "order by parq_fecini desc, parq_horaini desc");
}

bool ServicioOcupacion::cargue_formato()
{
    m_formato = PrintFormat::load(m_dm.Quorbit(), TipoDocumento::Ingreso, m_prefijo);
    return m_formato.exists;
}

bool ServicioOcupacion::borre(qint64 estadia, const QString &razon)
{
    db::Transaction tr(m_dm.Quorbit());
    // The stay is deleted only while open: one invoiced meanwhile keeps its exit.
    db::Statement borrado(tr, QStringLiteral("delete from parqueadero where parq_id = ") + sqltext::number(estadia) +
                                  QStringLiteral(" and parq_factura = 0 and parq_anulado = 'N'"));
    borrado.execute();
    if (borrado.rowsAffected() == 0)
        return false;
    // The database wrote the audit row of the deletion; it gets the reason.
    if (!razon.isEmpty())
        db::Statement(tr, QStringLiteral("update auditoria set AUDI_RAZON = ") + sqltext::text(razon) +
                              QStringLiteral(" where tido_cod = ") + codigo_sql(TipoDocumento::Ingreso) +
                              QStringLiteral(" and audi_oper = 'D' and audi_iddoc = ") +
                              sqltext::number(estadia))
            .execute();
    tr.commit();
    return true;
}

db::Row ServicioOcupacion::tiquete(const QString &placa)
{
    return m_dm.Quorbit().queryFirst(QStringLiteral("select * from impr_parqueadero(") + sqltext::text(placa) + u')');
}

bool ServicioOcupacion::imprima_tiquete(const QString &placa, QObject *ventana)
{
    const db::Row fila = tiquete(placa);
    const CodigosTiquete codigos(ContextoDocumento::de(m_dm), placa);
    // The point of sale's own ticket also prints its number and who registered it; a reprint
    // from the board does not.
    const CodeLookup lookup = [&codigos](const QString &code, const db::Row &row, int page,
                                         bool detail) -> std::optional<CodeValue> {
        if (code == QLatin1String("PREFIJO") || code == QLatin1String("NUMERO") ||
            code == QLatin1String("USUARIO REGISTRO"))
            return std::nullopt;
        return codigos(code, row, page, detail);
    };
    ReportJob job;
    job.parentWindow = ventana;
    job.defaultDestination = ReportDestination::Printer;
    job.beforePrint = [this, &placa](ReportJob &j) {
        apliqueFormato(j, m_dm, m_formato, previsualizarDocumentos(m_dm));
        j.title = QStringLiteral("Tiquete parqueadero ") + placa;
    };
    job.onPrint = [this, &fila, &lookup](Canvas &canvas) { FormatRenderer(m_formato).printHeader(canvas, fila, lookup); };
    return job.execute();
}
