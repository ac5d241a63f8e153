/*
 * Declares the concrete Dialogs implementation. beep() is public, while the message, question,
 * text input, file choice, printer and progress overrides are protected, each giving back the
 * user's answer as a bool, an optional text, a FileChoice or an owned Progress.
 */
#pragma once

#include "core/dialogs.h"

class QWidget;

// The real dialogs, parented to the active window.
class QtDialogs : public Dialogs
{
public:
    void beep() override;

protected:
    void showMessage(DialogKind kind, const QString &caption, const QString &text) override;
    bool askQuestion(DialogKind kind, const QString &caption, const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, bool masked,
                                     const QString &initial) override;
    FileChoice chooseFile(DialogKind kind, const FileDialogRequest &request) override;
    bool printerDialog(DialogKind kind, const QString &caption, QPrinter &printer) override;
    std::unique_ptr<Progress> progressDialog(const QString &caption, const QString &text) override;

private:
    static QWidget *parentWindow();
};
