/*
 * Tests the dialog layer in two ways. A ScriptedDialogs object, while it is alive, is what
 * Dialogs::current() returns; it records each message shown and answers each question from a queue
 * filled beforehand. QtDialogs is tested through real modal message boxes: answerNextMessageBox
 * schedules a timer before the blocking call, and the timer notes the box's button captions and
 * clicks one of them. The tests check the order of the recorded messages, how the queue is
 * consumed, the errors for missing or mismatched answers, and that the earlier current instance
 * comes back.
 */
#include "platform/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>

namespace {

// Once the next modal message box is up: notes the captions of its buttons,
// then clicks the one that reads `answer`.
void answerNextMessageBox(const QString &answer, QStringList *captions)
{
    // A zero-delay single shot runs only once control reaches an event loop. Here that loop is the
    // one the modal box starts inside the blocking call, so this must be scheduled before that
    // call, which does not return until a button is clicked.
    QTimer::singleShot(0, [captions, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no message box is the active modal widget, nothing is recorded or clicked, and the
        // caption comparison in the test then fails on an empty list.
        if (!box)
            return;
        // The captions are collected before any click, because clicking closes the box.
        for (QAbstractButton *button : box->buttons())
            captions->append(button->text());
        // Buttons are matched on their exact text. If no caption equals `answer`, no button is
        // clicked.
        for (QAbstractButton *button : box->buttons())
            if (button->text() == answer)
                button->click();
    });
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // An information message with no caption is recorded under Dialogs::defaultCaption; an error
    // is recorded under "Error"; the second argument of warning() is its caption. Beeps are only
    // counted and never appear in shown().
    void recordsEveryMessage()
    {
        ScriptedDialogs dialogs;
        Dialogs::current().information(QStringLiteral("Código no encontrado"));
        Dialogs::current().error(QStringLiteral("El usuario no esta registrado en la compañia"));
        Dialogs::current().warning(QStringLiteral("Cuidado"), QStringLiteral("Caja"));
        Dialogs::current().beep();
        Dialogs::current().beep();

        // The expected list follows the order of the calls and has no entries for the two beeps.
        const QList<ShownDialog> expected{
            {DialogKind::Information, Dialogs::defaultCaption(DialogKind::Information),
             "Código no encontrado"},
            {DialogKind::Error, "Error", "El usuario no esta registrado en la compañia"},
            {DialogKind::Warning, "Caja", "Cuidado"},
        };
        QCOMPARE(dialogs.shown(), expected);
        QCOMPARE(dialogs.texts(DialogKind::Error),
                 QStringList{"El usuario no esta registrado en la compañia"});
        QCOMPARE(dialogs.beeps(), 2);
        // No question was asked, so no answer could be missing.
        QVERIFY(dialogs.errors().isEmpty());
    }

    // Each queued answer is taken in order by the next question of its kind. Yes and No go to the
    // two askYesNo calls, Cancel makes askOkCancel false, the queued text is the password, and the
    // cancelled text gives nullopt. The file answer with filter index 1 goes to saveFile, the
    // cancelled file to openFile, and the accepted printer to choosePrinter.
    void answersFromTheQueueInOrder()
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        dialogs.answerNo();
        dialogs.answerCancel();
        dialogs.answerText(QStringLiteral("clave"));
        dialogs.cancelText();
        dialogs.answerFile(QStringLiteral("/tmp/x.csv"), 1);
        dialogs.cancelFile();
        dialogs.acceptPrinter();
        Dialogs &d = Dialogs::current();
        QPrinter printer;

        QVERIFY(d.askYesNo(QStringLiteral("Desea borrar definitivamente el vehículo con placa ABC123 ?")));
        QVERIFY(!d.askYesNo(QStringLiteral("Cliente no encontrado. Crear?")));
        QVERIFY(!d.askOkCancel(QStringLiteral("¿Continuar?")));
        QCOMPARE(d.askPassword(QStringLiteral("Clave:")), std::optional<QString>("clave"));
        QCOMPARE(d.askText(QStringLiteral("Motivo:")), std::nullopt);
        // The request is recorded as given, so fileRequests() can later be checked for its file
        // name.
        FileDialogRequest exportRequest;
        exportRequest.caption = "Exportar";
        exportRequest.fileName = "Tarvinovta";
        exportRequest.filters = QStringList{"Archivo texto (*.txt)",
                                            "Valores separados por comas (*.csv)"};
        const FileChoice saved = d.saveFile(exportRequest);
        QCOMPARE(saved.path, QStringLiteral("/tmp/x.csv"));
        QCOMPARE(saved.filterIndex, 1);
        FileDialogRequest pdfRequest;
        pdfRequest.filters = QStringList{"Archivo Adobe PDF (*.pdf)"};
        QVERIFY(!d.openFile(pdfRequest).accepted());
        QVERIFY(d.choosePrinter(printer));

        // All eight queued answers were used, so none remain.
        QCOMPARE(dialogs.pendingAnswers(), 0);
        QVERIFY(dialogs.errors().isEmpty());
        QCOMPARE(dialogs.texts(DialogKind::YesNo),
                 (QStringList{"Desea borrar definitivamente el vehículo con placa ABC123 ?",
                              "Cliente no encontrado. Crear?"}));
        // Both saveFile and openFile record their request; the export request comes first.
        QCOMPARE(dialogs.fileRequests().size(), 2);
        QCOMPARE(dialogs.fileRequests().constFirst().fileName, QStringLiteral("Tarvinovta"));
    }

    void missingOrWrongAnswerIsAnError_data()
    {
        QTest::addColumn<bool>("queueText");   // queue a text answer instead of none
        QTest::newRow("empty queue") << false;
        QTest::newRow("answer of another kind") << true;
    }

    // With no queued answer, or with an answer of another kind at the head of the queue, askYesNo
    // returns false. It also logs a warning, records an error that names the question, and still
    // records the question in texts().
    void missingOrWrongAnswerIsAnError()
    {
        QFETCH(bool, queueText);
        ScriptedDialogs dialogs;
        if (queueText)
            dialogs.answerText(QStringLiteral("x"));
        // QTest::ignoreMessage must be called before the warning is emitted. It also makes the
        // test fail if no warning matching the pattern appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ScriptedDialogs: .*Crear\\?"));

        QVERIFY(!Dialogs::current().askYesNo(QStringLiteral("Cliente no encontrado. Crear?")));

        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY(dialogs.errors().constFirst().contains("Cliente no encontrado. Crear?"));
        QCOMPARE(dialogs.texts(), QStringList{"Cliente no encontrado. Crear?"});
        // A mismatched answer stays in the queue, so the text answer is still pending: 1 in that
        // row and 0 in the empty-queue row.
        QCOMPARE(dialogs.pendingAnswers(), queueText ? 1 : 0);   // a mismatch is not consumed
    }

    // Creating a ScriptedDialogs makes it current; destroying it brings back the instance that was
    // current before, here the local QtDialogs.
    void installsOnlyWhileAlive()
    {
        QtDialogs qt;
        Dialogs::setCurrent(&qt);
        Dialogs *real = &Dialogs::current();
        {
            ScriptedDialogs outer;
            QCOMPARE(&Dialogs::current(), &outer);
        }
        QCOMPARE(&Dialogs::current(), real);
        // `qt` is a local, so current is cleared before `qt` is destroyed and is not left pointing
        // at it.
        Dialogs::setCurrent(nullptr);
    }

    // The dialog kind is stored as an int and converted back to DialogKind in the test.
    void qtMessageBoxesSpeakSpanish_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes/no, yes") << int(DialogKind::YesNo) << "Sí" << QStringList{"Sí", "No"}
                                     << true;
        QTest::newRow("yes/no, no") << int(DialogKind::YesNo) << "No" << QStringList{"Sí", "No"}
                                    << false;
        QTest::newRow("ok/cancel, cancel") << int(DialogKind::OkCancel) << "Cancelar"
                                           << QStringList{"Aceptar", "Cancelar"} << false;
        QTest::newRow("ok/no, ok") << int(DialogKind::OkNo) << "Aceptar" << QStringList{"Aceptar", "No"} << true;
        QTest::newRow("error") << int(DialogKind::Error) << "Aceptar" << QStringList{"Aceptar"}
                               << true;
    }

    // Each row clicks one caption and expects the matching boolean. The captions seen are compared
    // after sorting, so the order in which the box lays out its buttons does not matter.
    void qtMessageBoxesSpeakSpanish()
    {
        QFETCH(int, kind);
        QFETCH(QString, click);
        QFETCH(QStringList, buttons);
        QFETCH(bool, answer);
        QtDialogs dialogs;
        QStringList captions;
        answerNextMessageBox(click, &captions);
        // error() returns nothing, so `result` starts true and the "error" row expects true.
        bool result = true;
        if (DialogKind(kind) == DialogKind::YesNo)
            result = dialogs.askYesNo(QStringLiteral("¿Seguro?"));
        else if (DialogKind(kind) == DialogKind::OkCancel)
            result = dialogs.askOkCancel(QStringLiteral("¿Seguro?"));
        else if (DialogKind(kind) == DialogKind::OkNo)
            result = dialogs.askOkNo(QStringLiteral("¿Seguro?"));
        else
            dialogs.error(QStringLiteral("Falló"));
        QCOMPARE(result, answer);
        QStringList sorted = captions;
        sorted.sort();
        QStringList expected = buttons;
        expected.sort();
        QCOMPARE(sorted, expected);
    }
};

// QTEST_MAIN supplies main() and the application object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
