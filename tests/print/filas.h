#pragma once

// Rows built in memory, as a query would hand them over, for the print tests.
#include "data/db/connection.h"

#include <QList>
#include <QPair>
#include <memory>
#include <vector>

using Pairs = QList<QPair<QString, db::Value>>;

// A row of the given columns, in order.
inline db::Row makeRow(const Pairs &values)
{
    auto columns = std::make_shared<db::Columns>();
    std::vector<db::Value> row;
    for (const auto &[name, value] : values) {
        db::Column c;
        c.name = name;
        c.field = name;
        columns->push_back(c);
        row.push_back(value);
    }
    return db::Row(columns, row);
}
