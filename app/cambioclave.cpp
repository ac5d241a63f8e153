/*
 * Builds a form of three masked password fields. grabe hands their texts to
 * InicioSesion::cambie_clave, shows the message for the result and then, by result, accepts the
 * window or clears the fields to type again.
 */
#include "app/cambioclave.h"

#include "data/dm.h"
#include "data/iniciosesion.h"
#include "core/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The field is added to the form as a captioned row; the object name identifies the field.
QLineEdit *campoClave(QFormLayout *form, const QString &caption, const char *name)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    form->addRow(caption, field);
    return field;
}

} // namespace

Tfcambioclave::Tfcambioclave(Tfdm &dm, QWidget *parent) : ChildWindow(parent), m_inicio(new InicioSesion(dm, this))
{
    setWindowTitle(QStringLiteral("Cambiar clave"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_actual = campoClave(form, QStringLiteral("Clave actual:"), "actual");
    m_nueva = campoClave(form, QStringLiteral("Clave nueva:"), "nueva");
    m_confirmacion = campoClave(form, QStringLiteral("Confirme la clave nueva:"), "confirmacion");
    layout->addLayout(form);
    auto *botones = new QHBoxLayout;
    botones->addWidget(button(QStringLiteral("F2: Grabar"), "grabar", Qt::Key_F2, [this] { grabe(); }));
    botones->addWidget(button(QStringLiteral("Esc: Salir"), "salir", Qt::Key_Escape, [this] { reject(); }));
    layout->addLayout(botones);
    m_actual->setFocus();
}

void Tfcambioclave::grabe()
{
    const InicioSesion::CambioClave resultado =
        m_inicio->cambie_clave(m_actual->text(), m_nueva->text(), m_confirmacion->text());
    Dialogs::current().information(InicioSesion::mensaje(resultado));
    // The message is shown for every result, success included. ActualErrada clears only the
    // current password, while NuevaVacia and NoCoinciden clear both new fields and leave the
    // current one.
    switch (resultado) {
    case InicioSesion::CambioClave::Cambiada:
        accept();
        return;
    case InicioSesion::CambioClave::ActualErrada:
        m_actual->clear();
        m_actual->setFocus();
        return;
    case InicioSesion::CambioClave::NuevaVacia:
    case InicioSesion::CambioClave::NoCoinciden:
        m_nueva->clear();
        m_confirmacion->clear();
        m_nueva->setFocus();
        return;
    }
}
