/*
 * Turns a record's ordered column list into a parameterised insert, and reports which required
 * columns hold no value.
 */
#include "services/filas.h"

#include <QStringList>
#include <cstring>

namespace filas {

void inserte(db::Transaction &tr, const QString &tabla, const Columnas &columnas)
{
    QStringList names, marks;
    QList<db::Value> values;
    for (const auto &[name, value] : columnas) {
        names << QLatin1String(name);
        marks << QStringLiteral("?");
        values << value;
    }
    // Column names go into the statement text, while values travel only as bound parameters, one
    // mark per column in the same order.
    db::Statement st(tr, QStringLiteral("insert into ") + tabla + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                             QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) + u')');
    st.execute(values);
}

QStringList vacias(const Columnas &columnas, std::initializer_list<const char *> requeridas)
{
    QStringList empty;
    // A required name that is not among the columns is not reported, and a name listed twice is
    // reported twice when its value is empty.
    for (const char *required : requeridas)
        for (const auto &[name, value] : columnas)
            if (std::strcmp(name, required) == 0 &&
                (value.isNull() || (value.is<QString>() && value.toString().isEmpty())))
                empty << QLatin1String(name);
    return empty;
}

} // namespace filas
