/*
 * Edits the vehicle types table in a grid whose tariff and fixed value columns show amounts
 * through con_patron and whose spaces column takes only whole numbers. The window is built and
 * loaded before the TiposVehiculo right is checked; without it m_refused is set.
 */
#include "masters/ventanas/tipovehi.h"

#include "data/db/money.h"
#include "data/dm.h"
#include "platform/grid.h"
#include "services/dmter.h"

#include <QBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// Changes only how an amount is displayed; editing keeps the default editor and the stored value.
class DelegadoPatron : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return Tftipovehi::con_patron(value.toString(), locale);
    }
};

// The spaces of a type: a whole number from zero up, or nothing for no limit.
class DelegadoCupos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        // Accepts whole numbers from 0 to 999999, so no negative or fractional count of spaces can
        // be typed.
        editor->setValidator(new QIntValidator(0, 999999, editor));
        return editor;
    }
};

} // namespace

QString Tftipovehi::con_patron(const QString &valor, const QLocale &locale)
{
    // A blank value shows as nothing, and a value Money cannot parse shows as stored.
    if (valor.trimmed().isEmpty())
        return {};
    const std::optional<db::Money> m = db::Money::parse(valor);
    if (!m)
        return valor;
    // Two decimals with the locale's separators: 1500 gives "1,500.00" where the group separator
    // is a comma and the decimal mark a dot.
    QString texto = m->toGroupedString(2, locale.groupSeparator(), locale.decimalPoint());
    // The pattern's "#" writes no zero before the decimal mark: ".25", "-.25".
    const qsizetype cero = texto.startsWith(u'-') ? 1 : 0;
    // Traced: 0.25 gives "0.25" then ".25"; -0.25 gives "-0.25", removing at position 1, then
    // "-.25"; 0 gives ".00".
    if (texto.mid(cero).startsWith(QStringLiteral("0") + locale.decimalPoint()))
        texto.remove(cero, 1);
    return texto;
}

Tftipovehi::Tftipovehi(Modulos &modulos, QWidget *parent)
    : TableWindow(modulos, parent, QStringLiteral("Tipovehi"), modulos.ter.TTipovehi,
                   {{QStringLiteral("TIVH_COD"), QStringLiteral("Tipo"), true},
                    {QStringLiteral("TICH_NOM"), QStringLiteral("Nombre"), true},
                    {QStringLiteral("TIVH_TARIFA"), QStringLiteral("Tarifa"), true},
                    {QStringLiteral("TIVH_MAX"), QStringLiteral("Máximo"), true},
                    {QStringLiteral("TIVH_FIJO"), QStringLiteral("Vr.Fijo"), true},
                    {QStringLiteral("TIVH_ARTICULO"), QStringLiteral("Articulo"), true},
                    // The lot's spaces for the type; empty: no limit.
                    {QStringLiteral("TIVH_CUPOS"), QStringLiteral("Cupos"), true}})
{
    setWindowTitle(QStringLiteral("Tipos vehículo"));
    buttonRow()->addWidget(button(QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { save(); }));
    buttonRow()->addWidget(button(QStringLiteral("ESC:Cancelar"), "cancelar", Qt::Key_Escape, [this] { cancel(); }));
    auto *patron = new DelegadoPatron(this);
    // Columns 2, 4 and 6 are Tarifa, Vr.Fijo and Cupos in the column list above.
    grid()->setItemDelegateForColumn(2, patron);
    grid()->setItemDelegateForColumn(4, patron);
    grid()->setItemDelegateForColumn(6, new DelegadoCupos(this));
    load();
    resize(655, 206);
    placeAsSecondary();
    // The right is checked only after the window is built and loaded; refusal is recorded in
    // m_refused.
    if (!m_dm.exija_acceso(Derecho::TiposVehiculo))
        m_refused = true;
}
