#pragma once

#include "data/dataset/clientdataset.h"
#include "data/db/money.h"
#include "data/db/value.h"

#include <QString>

// A field of the caller's record that an operation reads or writes: a field of a data set's
// current row, or a plain value the caller holds. It refers to the field and never owns it,
// so it is passed by value.
class FieldRef {
public:
    FieldRef(dataset::ClientDataSet &data, const QString &field) : m_data(&data), m_field(field) {}
    FieldRef(db::Value &value) : m_value(&value) {}

    db::Value value() const;
    QString text() const { return value().toString(); }
    db::Money amount() const { return value().toMoney(); }
    bool isEmpty() const { return text().isEmpty(); }
    // Empty or zero: the rates a caller has not filled in yet.
    bool isEmptyOrZero() const;
    void assign(const db::Value &value) const;

private:
    dataset::ClientDataSet *m_data = nullptr;
    QString m_field;
    db::Value *m_value = nullptr;
};
