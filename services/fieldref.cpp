/*
 * Reads and writes one field of the caller's record: the held plain value when there is one,
 * otherwise the named field of the data set's current row.
 */
#include "services/fieldref.h"

db::Value FieldRef::value() const
{
    if (m_value)
        return *m_value;
    return m_data->value(m_field);
}

bool FieldRef::isEmptyOrZero() const
{
    const db::Value v = value();
    if (v.toString().trimmed().isEmpty())
        return true;
    // Text that does not parse as money counts as filled in, not as empty or zero.
    if (v.is<QString>()) {
        const auto parsed = db::Money::parse(v.toString().trimmed());
        return parsed && *parsed == db::Money();
    }
    return v.toMoney() == db::Money();
}

void FieldRef::assign(const db::Value &value) const
{
    if (m_value)
        *m_value = value;
    else
        m_data->setValue(m_field, value);
}
