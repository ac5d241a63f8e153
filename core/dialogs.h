#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

// Every message box, question, text input, file and printer dialog of the
// program goes through Dialogs::current(), so windows can be driven offscreen
// by a scripted implementation in tests.

enum class DialogKind {
    Information,   // plain message, OK
    Warning,       // warning message, OK
    Error,         // error message, OK
    YesNo,         // question with "Sí" / "No"
    OkCancel,      // question with "Aceptar" / "Cancelar"
    OkNo,          // question with "Aceptar" / "No"
    TextInput,     // one line of text, optionally masked
    OpenFile,
    SaveFile,
    Printer,       // the printer selection dialog
    PageSetup,     // the page set-up dialog
    Progress,      // how far a long task went, with "Cancelar"
};

QString dialogKindName(DialogKind kind);

struct FileDialogRequest {
    QString caption;
    QString directory;
    QString fileName;          // proposed name
    QStringList filters;       // Qt style: "Archivo texto (*.txt)"
    int selectedFilter = 0;    // index into filters
    QString defaultSuffix;     // appended by the dialog when the name has none
    bool confirmOverwrite = true;
};

struct FileChoice {
    QString path;              // empty when cancelled
    int filterIndex = -1;      // index into FileDialogRequest::filters
    bool accepted() const { return !path.isEmpty(); }
};

// A long task's window: how far it went, and a "Cancelar" button. Shown while the object lives.
class Progress
{
public:
    virtual ~Progress() = default;
    // Shows `done` of `total` steps; false once the user asked to stop.
    virtual bool advance(qint64 done, qint64 total) = 0;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The instance the program uses; a Qt one unless a test installed another.
    static Dialogs &current();
    // Does not take ownership. The program installs its real dialogs at start; with none
    // installed (nullptr), messages only reach the log and questions are answered negatively.
    static void setCurrent(Dialogs *dialogs);

    // An empty caption takes the default of the kind (application title for
    // plain messages).
    void information(const QString &text, const QString &caption = {});
    void warning(const QString &text, const QString &caption = {});
    void error(const QString &text, const QString &caption = {});
    bool askYesNo(const QString &text, const QString &caption = {});
    bool askOkCancel(const QString &text, const QString &caption = {});
    bool askOkNo(const QString &text, const QString &caption = {});
    // nullopt when cancelled.
    std::optional<QString> askText(const QString &prompt, const QString &caption = {},
                                   bool masked = false, const QString &initial = {});
    std::optional<QString> askPassword(const QString &prompt, const QString &caption = {});
    FileChoice openFile(const FileDialogRequest &request);
    FileChoice saveFile(const FileDialogRequest &request);
    bool choosePrinter(QPrinter &printer, const QString &caption = {});
    bool setUpPage(QPrinter &printer, const QString &caption = {});
    std::unique_ptr<Progress> progress(const QString &text, const QString &caption = {});

    virtual void beep() = 0;

    static QString defaultCaption(DialogKind kind);

protected:
    virtual void showMessage(DialogKind kind, const QString &caption, const QString &text) = 0;
    virtual bool askQuestion(DialogKind kind, const QString &caption, const QString &text) = 0;
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             bool masked, const QString &initial) = 0;
    virtual FileChoice chooseFile(DialogKind kind, const FileDialogRequest &request) = 0;
    virtual bool printerDialog(DialogKind kind, const QString &caption, QPrinter &printer) = 0;
    virtual std::unique_ptr<Progress> progressDialog(const QString &caption, const QString &text) = 0;
};

struct ShownDialog {
    DialogKind kind;
    QString caption;
    QString text;   // message, question, prompt, or the file dialog's caption

    bool operator==(const ShownDialog &) const = default;
};

// Records every dialog and answers from a queue of scripted answers, in order.
// A dialog that finds no fitting answer at the head of the queue is recorded
// as an error and answered negatively (No, Cancel, no file).
// Constructing one installs it as Dialogs::current() until it is destroyed.
class ScriptedDialogs : public Dialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void install();
    void uninstall();

    // Answers for YesNo, OkCancel and OkNo questions.
    void answerYes();
    void answerNo();
    void answerOk() { answerYes(); }
    void answerCancel() { answerNo(); }
    void answerText(const QString &text);
    void cancelText();
    void answerFile(const QString &path, int filterIndex = 0);
    void cancelFile();
    // `choose` does to the printer what the user does in its dialog (paper, tray, duplex, ...).
    void acceptPrinter(std::function<void(QPrinter &)> choose = {});
    void cancelPrinter();
    // The user presses "Cancelar" in the next progress window once it has shown `done` steps.
    void stopProgressAt(qint64 done);
    // The steps progress windows showed, in order.
    const QList<qint64> &progressShown() const { return m_progressShown; }

    const QList<ShownDialog> &shown() const { return m_shown; }
    QStringList texts() const;                 // the text of every dialog, in order
    QStringList texts(DialogKind kind) const;  // the texts of one kind
    QList<ShownDialog> takeShown();
    // What each open or save dialog was asked to offer, in order.
    const QList<FileDialogRequest> &fileRequests() const { return m_fileRequests; }
    int beeps() const { return m_beeps; }
    // Called with every dialog as it shows, before it is answered: a test checks there what must
    // not be open while the user looks at a dialog.
    void watchShown(std::function<void(const ShownDialog &)> watcher) { m_watcher = std::move(watcher); }
    int pendingAnswers() const { return int(m_answers.size()); }
    // Missing or mismatched answers; empty when the script fitted.
    const QStringList &errors() const { return m_errors; }
    void clear();

    void beep() override { ++m_beeps; }

protected:
    void showMessage(DialogKind kind, const QString &caption, const QString &text) override;
    bool askQuestion(DialogKind kind, const QString &caption, const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, bool masked,
                                     const QString &initial) override;
    FileChoice chooseFile(DialogKind kind, const FileDialogRequest &request) override;
    bool printerDialog(DialogKind kind, const QString &caption, QPrinter &printer) override;
    std::unique_ptr<Progress> progressDialog(const QString &caption, const QString &text) override;

private:
    enum class AnswerType { Question, Text, File, Printer };
    struct Answer {
        AnswerType type;
        bool accepted = false;
        QString text;
        int filterIndex = -1;
        std::function<void(QPrinter &)> choosePrinter;
    };

    void queue(AnswerType type, bool accepted, const QString &text = {}, int filterIndex = -1);
    void record(DialogKind kind, const QString &caption, const QString &text);
    std::optional<Answer> takeAnswer(AnswerType type, DialogKind kind, const QString &text);

    QList<ShownDialog> m_shown;
    QList<Answer> m_answers;
    QList<FileDialogRequest> m_fileRequests;
    QStringList m_errors;
    QList<qint64> m_progressShown;
    std::optional<qint64> m_stopProgressAt;
    int m_beeps = 0;
    std::function<void(const ShownDialog &)> m_watcher;
    bool m_installed = false;
    Dialogs *m_previous = nullptr;  // restored on uninstall
};
