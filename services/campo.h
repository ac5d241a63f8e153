#pragma once

#include "data/dataset/clientdataset.h"
#include "data/db/money.h"
#include "data/db/value.h"

#include <QString>

// A field of the caller's record that an operation reads or writes: a field of a data set's
// current row, or a plain value the caller holds. It refers to the field and never owns it,
// so it is passed by value.
class Campo {
public:
    Campo(dataset::ClientDataSet &data, const QString &field) : m_data(&data), m_field(field) {}
    Campo(db::Value &value) : m_value(&value) {}

    db::Value valor() const;
    QString texto() const { return valor().toString(); }
    db::Money monto() const { return valor().toMoney(); }
    bool vacio() const { return texto().isEmpty(); }
    // Empty or zero: the rates a caller has not filled in yet.
    bool vacio_o_cero() const;
    void asigne(const db::Value &value) const;

private:
    dataset::ClientDataSet *m_data = nullptr;
    QString m_field;
    db::Value *m_value = nullptr;
};
