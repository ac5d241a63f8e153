/*
 * Routes every dialog request through one replaceable Dialogs instance: each public method fills
 * an empty caption with the kind's default and calls the protected virtual that an implementation
 * overrides. Until setCurrent installs one, current() returns a static fallback that only logs and
 * answers negatively. ScriptedDialogs records each dialog, then takes the head of a queue of
 * prepared answers whose type must match. It remembers the instance it replaced, so uninstalling
 * restores it.
 */
#include "core/dialogs.h"

#include <QCoreApplication>
#include <QtDebug>

namespace {

// Not owned; null selects the logging fallback.
Dialogs *installedDialogs = nullptr;

// Until the program installs its real dialogs: every message goes to the log and every
// question is answered negatively, so nothing is shown or decided behind the user's back.
class LoggedDialogs : public Dialogs
{
public:
    void beep() override {}

protected:
    void showMessage(DialogKind kind, const QString &caption, const QString &text) override
    {
        qWarning().noquote() << dialogKindName(kind) << caption << text;
    }
    // Logs the question like a message and always answers no.
    bool askQuestion(DialogKind kind, const QString &caption, const QString &text) override
    {
        showMessage(kind, caption, text);
        return false;
    }
    std::optional<QString> inputText(const QString &caption, const QString &prompt, bool, const QString &) override
    {
        showMessage(DialogKind::TextInput, caption, prompt);
        return std::nullopt;
    }
    // An empty path makes FileChoice::accepted() false, so callers see a cancel.
    FileChoice chooseFile(DialogKind kind, const FileDialogRequest &request) override
    {
        showMessage(kind, request.caption, {});
        return {};
    }
    bool printerDialog(DialogKind kind, const QString &caption, QPrinter &) override
    {
        showMessage(kind, caption, {});
        return false;
    }
    std::unique_ptr<Progress> progressDialog(const QString &, const QString &) override
    {
        // Nobody is there to stop the task.
        struct Unattended : Progress {
            // Never asks to stop, so a task run without a user goes to its end.
            bool advance(qint64, qint64) override { return true; }
        };
        return std::make_unique<Unattended>();
    }
};

// Created on first use and alive until program exit, so current() can return a reference to it at
// any time.
LoggedDialogs &loggedDialogs()
{
    static LoggedDialogs instance;
    return instance;
}

QString applicationTitle() { return QCoreApplication::applicationName(); }

// An empty caption for a Warning becomes "Advertencia"; any non-empty caption passes unchanged.
QString captionOrDefault(const QString &caption, DialogKind kind)
{
    return caption.isEmpty() ? Dialogs::defaultCaption(kind) : caption;
}

} // namespace

QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Information: return QStringLiteral("Information");
    case DialogKind::Warning: return QStringLiteral("Warning");
    case DialogKind::Error: return QStringLiteral("Error");
    case DialogKind::YesNo: return QStringLiteral("YesNo");
    case DialogKind::OkCancel: return QStringLiteral("OkCancel");
    case DialogKind::OkNo: return QStringLiteral("OkNo");
    case DialogKind::TextInput: return QStringLiteral("TextInput");
    case DialogKind::OpenFile: return QStringLiteral("OpenFile");
    case DialogKind::SaveFile: return QStringLiteral("SaveFile");
    case DialogKind::Printer: return QStringLiteral("Printer");
    case DialogKind::PageSetup: return QStringLiteral("PageSetup");
    case DialogKind::Progress: return QStringLiteral("Progress");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// ---------------------------------------------------------------- Dialogs

Dialogs &Dialogs::current()
{
    // Reads the static pointer on each call, so a later setCurrent takes effect for every
    // following dialog.
    return installedDialogs ? *installedDialogs : loggedDialogs();
}

void Dialogs::setCurrent(Dialogs *dialogs)
{
    installedDialogs = dialogs;
}

QString Dialogs::defaultCaption(DialogKind kind)
{
    switch (kind) {
    // Information, TextInput and Progress take the application name set on QCoreApplication.
    case DialogKind::Information:
    case DialogKind::TextInput: return applicationTitle();
    case DialogKind::Warning: return QStringLiteral("Advertencia");
    case DialogKind::Error: return QStringLiteral("Error");
    case DialogKind::YesNo:
    case DialogKind::OkCancel:
    case DialogKind::OkNo: return QStringLiteral("Confirmación");
    case DialogKind::OpenFile: return QStringLiteral("Abrir");
    case DialogKind::SaveFile: return QStringLiteral("Guardar como");
    case DialogKind::Printer: return QStringLiteral("Imprimir");
    case DialogKind::PageSetup: return QStringLiteral("Configurar página");
    case DialogKind::Progress: return applicationTitle();
    }
    return applicationTitle();
}

// Each public method below only resolves the caption and forwards to the matching protected
// virtual, so implementations get the resolved caption rather than the caller's empty one.
void Dialogs::information(const QString &text, const QString &caption)
{
    showMessage(DialogKind::Information, captionOrDefault(caption, DialogKind::Information), text);
}

void Dialogs::warning(const QString &text, const QString &caption)
{
    showMessage(DialogKind::Warning, captionOrDefault(caption, DialogKind::Warning), text);
}

void Dialogs::error(const QString &text, const QString &caption)
{
    showMessage(DialogKind::Error, captionOrDefault(caption, DialogKind::Error), text);
}

bool Dialogs::askYesNo(const QString &text, const QString &caption)
{
    return askQuestion(DialogKind::YesNo, captionOrDefault(caption, DialogKind::YesNo), text);
}

bool Dialogs::askOkNo(const QString &text, const QString &caption)
{
    return askQuestion(DialogKind::OkNo, captionOrDefault(caption, DialogKind::OkNo), text);
}

bool Dialogs::askOkCancel(const QString &text, const QString &caption)
{
    return askQuestion(DialogKind::OkCancel, captionOrDefault(caption, DialogKind::OkCancel), text);
}

std::optional<QString> Dialogs::askText(const QString &prompt, const QString &caption, bool masked,
                                        const QString &initial)
{
    // The virtual takes the caption first, then the prompt.
    return inputText(captionOrDefault(caption, DialogKind::TextInput), prompt, masked, initial);
}

std::optional<QString> Dialogs::askPassword(const QString &prompt, const QString &caption)
{
    // The same as askText with masking on and no initial text.
    return askText(prompt, caption, true);
}

FileChoice Dialogs::openFile(const FileDialogRequest &request)
{
    // Works on a copy, so the caller's request keeps its empty caption.
    FileDialogRequest r = request;
    r.caption = captionOrDefault(request.caption, DialogKind::OpenFile);
    return chooseFile(DialogKind::OpenFile, r);
}

FileChoice Dialogs::saveFile(const FileDialogRequest &request)
{
    FileDialogRequest r = request;
    r.caption = captionOrDefault(request.caption, DialogKind::SaveFile);
    return chooseFile(DialogKind::SaveFile, r);
}

bool Dialogs::choosePrinter(QPrinter &printer, const QString &caption)
{
    return printerDialog(DialogKind::Printer, captionOrDefault(caption, DialogKind::Printer), printer);
}

bool Dialogs::setUpPage(QPrinter &printer, const QString &caption)
{
    return printerDialog(DialogKind::PageSetup, captionOrDefault(caption, DialogKind::PageSetup),
                         printer);
}

std::unique_ptr<Progress> Dialogs::progress(const QString &text, const QString &caption)
{
    // progressDialog takes the caption first and the text second, the reverse of this method.
    return progressDialog(captionOrDefault(caption, DialogKind::Progress), text);
}

// ---------------------------------------------------------------- ScriptedDialogs

ScriptedDialogs::ScriptedDialogs()
{
    install();
}

ScriptedDialogs::~ScriptedDialogs()
{
    uninstall();
}

// m_previous is captured only on the first install, so installing again while installed does not
// record this instance as its own predecessor.
void ScriptedDialogs::install()
{
    if (!m_installed)
        m_previous = &Dialogs::current();
    Dialogs::setCurrent(this);
    m_installed = true;
}

void ScriptedDialogs::uninstall()
{
    // Restores the previous instance only if this one is still current; one installed on top
    // stays. Either way this instance counts as uninstalled.
    if (m_installed && &Dialogs::current() == this)
        Dialogs::setCurrent(m_previous);
    m_installed = false;
}

void ScriptedDialogs::queue(AnswerType type, bool accepted, const QString &text, int filterIndex)
{
    // Answers are consumed front first, in the order queued.
    m_answers.append(Answer{type, accepted, text, filterIndex, {}});
}

void ScriptedDialogs::answerYes()
{
    queue(AnswerType::Question, true);
}

void ScriptedDialogs::answerNo()
{
    queue(AnswerType::Question, false);
}

void ScriptedDialogs::answerText(const QString &text)
{
    queue(AnswerType::Text, true, text);
}

void ScriptedDialogs::cancelText()
{
    queue(AnswerType::Text, false);
}

void ScriptedDialogs::answerFile(const QString &path, int filterIndex)
{
    queue(AnswerType::File, true, path, filterIndex);
}

void ScriptedDialogs::cancelFile()
{
    queue(AnswerType::File, false);
}

void ScriptedDialogs::acceptPrinter(std::function<void(QPrinter &)> choose)
{
    queue(AnswerType::Printer, true);
    // Attaches the printer action to the answer just appended.
    m_answers.last().choosePrinter = std::move(choose);
}

void ScriptedDialogs::cancelPrinter()
{
    queue(AnswerType::Printer, false);
}

void ScriptedDialogs::stopProgressAt(qint64 done)
{
    m_stopProgressAt = done;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const ShownDialog &d : m_shown)
        result.append(d.text);
    return result;
}

QStringList ScriptedDialogs::texts(DialogKind kind) const
{
    QStringList result;
    for (const ShownDialog &d : m_shown)
        if (d.kind == kind)
            result.append(d.text);
    return result;
}

QList<ShownDialog> ScriptedDialogs::takeShown()
{
    // Returns the dialogs shown so far and starts an empty record.
    return std::exchange(m_shown, {});
}

// Leaves the progress steps, a pending stopProgressAt and the watcher in place.
void ScriptedDialogs::clear()
{
    m_shown.clear();
    m_answers.clear();
    m_fileRequests.clear();
    m_errors.clear();
    m_beeps = 0;
}

// The watcher runs after the dialog is recorded and before any answer is taken, so it sees the
// dialog as open.
void ScriptedDialogs::record(DialogKind kind, const QString &caption, const QString &text)
{
    m_shown.append({kind, caption, text});
    if (m_watcher)
        m_watcher(m_shown.last());
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::takeAnswer(AnswerType type, DialogKind kind,
                                                                   const QString &text)
{
    // A head answer of the wrong type is not consumed: this dialog gets an error entry, a log line
    // and nullopt, and the answer waits. After answerText, a YesNo question is answered no and the
    // text answer stays queued.
    if (m_answers.isEmpty() || m_answers.constFirst().type != type) {
        const QString problem = m_answers.isEmpty()
            ? QStringLiteral("no scripted answer for %1 dialog: %2")
            : QStringLiteral("scripted answer of another kind for %1 dialog: %2");
        m_errors.append(problem.arg(dialogKindName(kind), text));
        qWarning().noquote() << "ScriptedDialogs:" << m_errors.constLast();
        return std::nullopt;
    }
    return m_answers.takeFirst();
}

void ScriptedDialogs::showMessage(DialogKind kind, const QString &caption, const QString &text)
{
    record(kind, caption, text);
}

bool ScriptedDialogs::askQuestion(DialogKind kind, const QString &caption, const QString &text)
{
    record(kind, caption, text);
    const auto answer = takeAnswer(AnswerType::Question, kind, text);
    // No fitting answer counts as No.
    return answer && answer->accepted;
}

std::optional<QString> ScriptedDialogs::inputText(const QString &caption, const QString &prompt,
                                                  bool, const QString &)
{
    record(DialogKind::TextInput, caption, prompt);
    const auto answer = takeAnswer(AnswerType::Text, DialogKind::TextInput, prompt);
    if (!answer || !answer->accepted)
        return std::nullopt;
    return answer->text;
}

FileChoice ScriptedDialogs::chooseFile(DialogKind kind, const FileDialogRequest &request)
{
    // The caption doubles as the recorded text, so texts() lists file dialogs by caption.
    record(kind, request.caption, request.caption);
    // Kept even when no answer fits, so a test can check what was offered.
    m_fileRequests.append(request);
    const auto answer = takeAnswer(AnswerType::File, kind, request.caption);
    if (!answer || !answer->accepted)
        return {};
    return {answer->text, answer->filterIndex};
}

bool ScriptedDialogs::printerDialog(DialogKind kind, const QString &caption, QPrinter &printer)
{
    record(kind, caption, caption);
    const auto answer = takeAnswer(AnswerType::Printer, kind, caption);
    // The scripted printer change runs only on an accepted answer that has one; the return value
    // does not depend on it.
    if (answer && answer->accepted && answer->choosePrinter)
        answer->choosePrinter(printer);
    return answer && answer->accepted;
}

std::unique_ptr<Progress> ScriptedDialogs::progressDialog(const QString &caption, const QString &text)
{
    record(DialogKind::Progress, caption, text);
    // Holds a reference to its ScriptedDialogs, so it must not outlive it. advance logs every step
    // and returns false once done reaches stopAt: with stopAt 3, advance(2) gives true and
    // advance(3) false.
    struct Scripted : Progress {
        ScriptedDialogs &owner;
        std::optional<qint64> stopAt;
        Scripted(ScriptedDialogs &o, std::optional<qint64> at) : owner(o), stopAt(at) {}
        bool advance(qint64 done, qint64) override
        {
            owner.m_progressShown.append(done);
            return !stopAt || done < *stopAt;
        }
    };
    // exchange clears the pending stop, so it applies to this window only and later windows run
    // unstopped.
    return std::make_unique<Scripted>(*this, std::exchange(m_stopProgressAt, std::nullopt));
}
