#pragma once

#include "data/db/connection.h"
#include "data/db/value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// How a typed record meets its table: its columns in the table's order, each with its value.
namespace filas {

using Columnas = std::vector<std::pair<const char *, db::Value>>;

// An empty text, an invalid date and an empty optional are written as null.
inline db::Value texto(const QString &t) { return t.isEmpty() ? db::Value() : db::Value(t); }
inline db::Value fecha(const QDate &d) { return d.isValid() ? db::Value(d) : db::Value(); }
template <typename T> db::Value opcional(const std::optional<T> &v) { return v ? db::Value(*v) : db::Value(); }

// "insert into TABLA (A, B, ...) values (?, ?, ...)" with the columns' values.
void inserte(db::Transaction &tr, const QString &tabla, const Columnas &columnas);

// The listed columns that hold no value (null or empty text).
QStringList vacias(const Columnas &columnas, std::initializer_list<const char *> requeridas);

} // namespace filas
