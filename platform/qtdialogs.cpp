/*
 * Qt versions of the program's dialogs: message, question, text input, file choice, page and print
 * setup, and progress. Each is parented to the active window and has Spanish button labels. Each
 * modal dialog holds a KeyboardReturn for as long as it runs. When the dialog closes, the window
 * that was active before it is activated again and its focused field gets the focus back. The
 * progress window turns done and total into a per-mille bar and reports cancellation.
 */
#include "platform/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// Without a window manager nobody gives the keyboard back when a modal dialog closes: the window
// that had it, and its focused field, take it again.
class KeyboardReturn {
public:
    // Captures the window and field before the dialog exists. The QPointers become null if either
    // widget is destroyed while the dialog runs.
    KeyboardReturn() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}
    ~KeyboardReturn()
    {
        // Nothing to do when the window is gone, hidden, or already active again.
        if (!m_window || !m_window->isVisible() || QApplication::activeWindow() == m_window)
            return;
        m_window->activateWindow();
        // The old field regains focus only if it is still visible and enabled.
        if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    // Not copyable, so the restore runs once per dialog.
    KeyboardReturn(const KeyboardReturn &) = delete;
    KeyboardReturn &operator=(const KeyboardReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

} // namespace

QWidget *QtDialogs::parentWindow()
{
    return QApplication::activeWindow();
}

void QtDialogs::beep()
{
    QApplication::beep();
}

void QtDialogs::showMessage(DialogKind kind, const QString &caption, const QString &text)
{
    // Declared before the box, so it is destroyed after the box and restores the keyboard once the
    // dialog is gone.
    const KeyboardReturn keyboard;
    // Any kind other than Warning or Error gets no icon.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (kind == DialogKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == DialogKind::Error)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parentWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    box.exec();
}

bool QtDialogs::askQuestion(DialogKind kind, const QString &caption, const QString &text)
{
    const KeyboardReturn keyboard;
    // YesNo gives Sí/No, OkNo gives Aceptar/No, and every other kind gives Aceptar/Cancelar.
    const bool yesNo = kind == DialogKind::YesNo;
    const bool rejectNo = yesNo || kind == DialogKind::OkNo;
    const auto accept = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    const auto reject = rejectNo ? QMessageBox::No : QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, caption, text, accept | reject, parentWindow());
    box.button(accept)->setText(yesNo ? QStringLiteral("Sí") : QStringLiteral("Aceptar"));
    box.button(reject)->setText(rejectNo ? QStringLiteral("No") : QStringLiteral("Cancelar"));
    box.setDefaultButton(accept);
    // Escape picks the reject button, so it returns false just as "No" or "Cancelar" does.
    box.setEscapeButton(reject);
    return box.exec() == accept;
}

std::optional<QString> QtDialogs::inputText(const QString &caption, const QString &prompt,
                                            bool masked, const QString &initial)
{
    const KeyboardReturn keyboard;
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // A cancel gives nullopt, which differs from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

FileChoice QtDialogs::chooseFile(DialogKind kind, const FileDialogRequest &request)
{
    const KeyboardReturn keyboard;
    const bool save = kind == DialogKind::SaveFile;
    QFileDialog dialog(parentWindow(), request.caption, request.directory);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        // request.selectedFilter is an index into request.filters. An index out of range gives an
        // empty filter name.
        dialog.selectNameFilter(request.filters.value(request.selectedFilter));
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Guardar") : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // A cancel, or an accept with no file, gives a default FileChoice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The filter index is -1 when the chosen filter is not in request.filters, for example when no
    // filters were given.
    return {dialog.selectedFiles().constFirst(),
            int(request.filters.indexOf(dialog.selectedNameFilter()))};
}

bool QtDialogs::printerDialog(DialogKind kind, const QString &caption, QPrinter &printer)
{
    const KeyboardReturn keyboard;
    // Page setup and print dialogs both edit the given printer and return true only when accepted.
    if (kind == DialogKind::PageSetup) {
        QPageSetupDialog dialog(&printer, parentWindow());
        dialog.setWindowTitle(caption);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, parentWindow());
    dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<Progress> QtDialogs::progressDialog(const QString &caption, const QString &text)
{
    // Modal to its window, so the rest of the program waits; setting its value keeps the window
    // painted and lets "Cancelar" through.
    class Window : public Progress {
    public:
        // The bar runs from 0 to 1000, so progress is kept in thousandths.
        Window(const QString &caption, const QString &text) : m_dialog(text, QStringLiteral("Cancelar"), 0, 1000, parentWindow())
        {
            m_dialog.setWindowTitle(caption);
            m_dialog.setWindowModality(Qt::WindowModal);
            // Shows at once, and with auto reset off, reaching 1000 does not reset the bar.
            m_dialog.setMinimumDuration(0);
            m_dialog.setAutoReset(false);
            m_dialog.setValue(0);
        }
        bool advance(qint64 done, qint64 total) override
        {
            // done 3 of total 7 gives 3000/7 = 428. The clamp holds done beyond total at 1000, and
            // a total of 0 or less shows 0.
            m_dialog.setValue(total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0);
            // Returns false from the moment "Cancelar" is pressed, and the caller stops on that.
            return !m_dialog.wasCanceled();
        }

    private:
        QProgressDialog m_dialog;
    };
    return std::make_unique<Window>(caption, text);
}
