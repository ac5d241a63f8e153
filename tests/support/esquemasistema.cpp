#include "esquemasistema.h"

#include "data/db/connection.h"

#include <QHash>

namespace fixtures {

namespace {

QString cell(const db::Value &value) { return value.isNull() ? QStringLiteral("null") : value.toString().trimmed(); }

QString line(const db::Row &row)
{
    QStringList cells;
    for (int i = 0; i < row.size(); ++i)
        cells << cell(row.at(i));
    return cells.join(QStringLiteral(" | "));
}

// Made-up names say nothing of the schema: only given ones are compared.
const QString kName = QStringLiteral("iif(%1 starting with 'RDB$' or %1 starting with 'INTEG_', '', trim(%1))");

QString named(const QString &column) { return kName.arg(column); }

} // namespace

QStringList esquema(db::Connection &database)
{
    QStringList lines;
    const auto add = [&](const QString &kind, const QString &sql) {
        for (const db::Row &row : database.query(sql))
            lines << kind + QStringLiteral(": ") + line(row);
    };
    QHash<QString, QString> segments;
    for (const db::Row &row : database.query(QStringLiteral(
             "select trim(rdb$index_name), trim(rdb$field_name) from rdb$index_segments order by 1, rdb$field_position"))) {
        QString &list = segments[row.at(0).toString()];
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + row.at(1).toString();
    }

    add(QStringLiteral("tabla"), QStringLiteral("select trim(rdb$relation_name), coalesce(rdb$relation_type, 0), "
                                                "rdb$view_source from rdb$relations where coalesce(rdb$system_flag, 0) = 0"));
    add(QStringLiteral("columna"),
        QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), rf.rdb$field_position, "
                       "f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), f.rdb$field_length, "
                       "coalesce(f.rdb$field_scale, 0), coalesce(f.rdb$field_precision, 0), "
                       "coalesce(f.rdb$character_length, 0), coalesce(f.rdb$character_set_id, -1), "
                       "coalesce(rf.rdb$collation_id, f.rdb$collation_id, 0), coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0), "
                       "coalesce(rf.rdb$default_source, f.rdb$default_source), f.rdb$computed_source, %1 "
                       "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                       "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                       "where coalesce(r.rdb$system_flag, 0) = 0")
            .arg(named(QStringLiteral("rf.rdb$field_source"))));
    add(QStringLiteral("dominio"),
        QStringLiteral("select trim(rdb$field_name), rdb$field_type, rdb$field_length, coalesce(rdb$field_scale, 0), "
                       "coalesce(rdb$null_flag, 0), rdb$default_source, rdb$validation_source from rdb$fields "
                       "where coalesce(rdb$system_flag, 0) = 0 and rdb$field_name not starting with 'RDB$'"));

    for (const db::Row &row : database.query(
             QStringLiteral("select trim(rdb$index_name), trim(rdb$relation_name), %1, coalesce(rdb$unique_flag, 0), "
                            "coalesce(rdb$index_type, 0), coalesce(rdb$index_inactive, 0), rdb$expression_source "
                            "from rdb$indices where coalesce(rdb$system_flag, 0) = 0")
                 .arg(named(QStringLiteral("rdb$index_name"))))) {
        lines << QStringLiteral("indice: %1 | %2 | %3 | %4 | %5 | %6 | %7")
                     .arg(cell(row.at(1)), cell(row.at(2)), segments.value(row.at(0).toString()), cell(row.at(3)),
                          cell(row.at(4)), cell(row.at(5)), cell(row.at(6)));
    }
    for (const db::Row &row : database.query(
             QStringLiteral("select trim(c.rdb$relation_name), trim(c.rdb$constraint_type), %1, trim(c.rdb$index_name), "
                            "trim(u.rdb$relation_name), trim(u.rdb$index_name), trim(rc.rdb$update_rule), "
                            "trim(rc.rdb$delete_rule), "
                            "(select first 1 trim(cc.rdb$trigger_name) from rdb$check_constraints cc "
                            "  where cc.rdb$constraint_name = c.rdb$constraint_name and c.rdb$constraint_type = 'NOT NULL'), "
                            "(select first 1 t.rdb$trigger_source from rdb$check_constraints cc join rdb$triggers t "
                            "  on t.rdb$trigger_name = cc.rdb$trigger_name "
                            "  where cc.rdb$constraint_name = c.rdb$constraint_name and c.rdb$constraint_type = 'CHECK') "
                            "from rdb$relation_constraints c "
                            "left join rdb$ref_constraints rc on rc.rdb$constraint_name = c.rdb$constraint_name "
                            "left join rdb$relation_constraints u on u.rdb$constraint_name = rc.rdb$const_name_uq")
                 .arg(named(QStringLiteral("c.rdb$constraint_name"))))) {
        lines << QStringLiteral("restriccion: %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9")
                     .arg(cell(row.at(0)), cell(row.at(1)), cell(row.at(2)), segments.value(row.at(3).toString()),
                          cell(row.at(4)), segments.value(row.at(5).toString()), cell(row.at(6)), cell(row.at(7)),
                          cell(row.at(8)) + QStringLiteral(" | ") + cell(row.at(9)));
    }
    add(QStringLiteral("procedimiento"),
        QStringLiteral("select trim(rdb$procedure_name), coalesce(rdb$procedure_type, 0), rdb$procedure_source "
                       "from rdb$procedures where coalesce(rdb$system_flag, 0) = 0"));
    add(QStringLiteral("parametro"),
        QStringLiteral("select trim(p.rdb$procedure_name), trim(p.rdb$parameter_name), p.rdb$parameter_type, "
                       "p.rdb$parameter_number, f.rdb$field_type, f.rdb$field_length, coalesce(f.rdb$field_scale, 0), "
                       "coalesce(f.rdb$character_length, 0), coalesce(p.rdb$null_flag, 0), p.rdb$default_source, %1 "
                       "from rdb$procedure_parameters p join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
                       "where coalesce(p.rdb$system_flag, 0) = 0")
            .arg(named(QStringLiteral("p.rdb$field_source"))));
    add(QStringLiteral("funcion"), QStringLiteral("select trim(rdb$function_name), rdb$function_source from rdb$functions "
                                                  "where coalesce(rdb$system_flag, 0) = 0"));
    add(QStringLiteral("disparador"),
        QStringLiteral("select trim(t.rdb$trigger_name), trim(t.rdb$relation_name), t.rdb$trigger_type, "
                       "t.rdb$trigger_sequence, coalesce(t.rdb$trigger_inactive, 0), t.rdb$trigger_source "
                       "from rdb$triggers t where coalesce(t.rdb$system_flag, 0) = 0 and not exists "
                       "(select 1 from rdb$check_constraints cc where cc.rdb$trigger_name = t.rdb$trigger_name)"));
    add(QStringLiteral("secuencia"), QStringLiteral("select trim(rdb$generator_name) from rdb$generators "
                                                    "where coalesce(rdb$system_flag, 0) = 0"));
    add(QStringLiteral("excepcion"), QStringLiteral("select trim(rdb$exception_name), rdb$message from rdb$exceptions "
                                                    "where coalesce(rdb$system_flag, 0) = 0"));
    add(QStringLiteral("rol"), QStringLiteral("select trim(rdb$role_name) from rdb$roles where coalesce(rdb$system_flag, 0) = 0"));
    add(QStringLiteral("permiso"),
        QStringLiteral("select trim(rdb$user), rdb$user_type, trim(rdb$privilege), coalesce(rdb$grant_option, 0), "
                       "trim(rdb$relation_name), rdb$object_type, trim(rdb$field_name) from rdb$user_privileges "
                       "where rdb$relation_name not starting with 'RDB$' and rdb$relation_name not starting with 'MON$' "
                       "and rdb$relation_name not starting with 'SEC$'"));
    lines.sort();
    return lines;
}

QStringList catalogos(db::Connection &company)
{
    QStringList rows;
    for (const char *table : {"FORMATOS", "FORMATO_DATOS", "FORMATO_LINEAS", "ARTICULO", "ACCESO_USUARIO",
                              "NOMBRES_CAMPOS", "FORMAS_PAGO", "TARIFA_IVA", "TIPO_ID", "CIUDADES"})
        for (const db::Row &row : company.query(QStringLiteral("select * from ") + QLatin1String(table)))
            rows << QLatin1String(table) + QStringLiteral(": ") + line(row);
    rows.sort();
    return rows;
}

QStringList llaves_configuradas(db::Connection &company)
{
    QStringList keys;
    for (const db::Row &row : company.query(QStringLiteral(
             "select conf_modulo, conf_categoria, conf_propiedad from configuracion order by 1, 2, 3")))
        keys << line(row);
    return keys;
}

} // namespace fixtures
