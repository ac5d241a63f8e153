/*
 * Tests the StatusLine state machine, which moves between two rest states, a timed warning, a
 * timed reminder and a busy state. Each test builds a fresh line, drives it through public calls
 * and checks state, text, timer and the changed and repaintRequested signals. The transitions test
 * covers every pair of the five states and five steps: bringTo reaches the start state, apply
 * takes one step, and expectedOutcome holds the rule the line must match. Other tests cover busy
 * repaints, raw text, zero intervals and real timer expiry.
 */
#include "core/statusline.h"

#include <QSignalSpy>
#include <QTest>

using State = StatusLine::State;

// Needed so QTest::addColumn<State> and QFETCH can carry the enum through QVariant.
Q_DECLARE_METATYPE(StatusLine::State)

namespace {

// The five inputs the transitions test applies, one per public call that can change the state.
enum class Step { Warning, Reminder, BeginBusy, EndBusy, Expire };

// Gives readable row tags, such as "expire from busy", for each data row.
const char *stateName(State s)
{
    switch (s) {
    case State::RestA: return "restA";
    case State::RestB: return "restB";
    case State::Warning: return "warning";
    case State::Reminder: return "reminder";
    case State::Busy: return "busy";
    }
    return "?";
}

const char *stepName(Step s)
{
    switch (s) {
    case Step::Warning: return "warning";
    case Step::Reminder: return "reminder";
    case Step::BeginBusy: return "beginBusy";
    case Step::EndBusy: return "endBusy";
    case Step::Expire: return "expire";
    }
    return "?";
}

// Drives a fresh line into `state` the way the program does.
void bringTo(StatusLine &line, State state)
{
    // Busy has to pass through RestB, because beginBusy is only accepted there. RestB is reached
    // by letting a message expire.
    switch (state) {
    case State::RestA: break;
    case State::RestB: line.expire(); break;
    // A 3000 ms interval here and 700 in apply, so a step that restarts the timer shows up as a
    // changed interval.
    case State::Warning: line.showWarning(QStringLiteral("previa"), 3000); break;
    case State::Reminder: line.showReminder(QStringLiteral("previo"), 3000); break;
    case State::Busy: line.expire(); line.beginBusy(); break;
    }
    QCOMPARE(line.state(), state);
}

void apply(StatusLine &line, Step step)
{
    switch (step) {
    case Step::Warning: line.showWarning(QStringLiteral("nueva"), 700); break;
    case Step::Reminder: line.showReminder(QStringLiteral("nuevo"), 700); break;
    case Step::BeginBusy: line.beginBusy(); break;
    case Step::EndBusy: line.endBusy(); break;
    case Step::Expire: line.expire(); break;
    }
}

// Expected state, text and timer after a step. The interval is checked separately, and only when
// the timer runs.
struct Outcome {
    State state;
    QString text;
    bool timerActive;
};

// The transition rules, one line per step; states a step does not accept keep
// everything as it was.
std::optional<Outcome> expectedOutcome(State from, Step step)
{
    // Warning and Expire are accepted from every state. Reminder is accepted only from RestA,
    // BeginBusy only from RestB, and EndBusy only from Busy, which returns to RestA with empty
    // text.
    switch (step) {
    case Step::Warning: return Outcome{State::Warning, "Advertencia: nueva", true};
    case Step::Reminder:
        if (from == State::RestA)
            return Outcome{State::Reminder, "RECORDAR: nuevo", true};
        return std::nullopt;
    case Step::BeginBusy:
        if (from == State::RestB)
            return Outcome{State::Busy, StatusLine::busyText, false};
        return std::nullopt;
    case Step::EndBusy:
        if (from == State::Busy)
            return Outcome{State::RestA, QString(), false};
        return std::nullopt;
    case Step::Expire: return Outcome{State::RestB, QString(), false};
    }
    return std::nullopt;
}

} // namespace

class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void startsAtRestA()
    {
        StatusLine line;
        QCOMPARE(line.state(), State::RestA);
        QCOMPARE(line.text(), QString());
        // 2500 ms is the interval a new line starts with.
        QCOMPARE(line.interval(), 2500);
        QVERIFY(!line.timerActive());
    }

    void transitions_data()
    {
        QTest::addColumn<State>("from");
        // The step travels as an int, since only State is declared as a metatype.
        QTest::addColumn<int>("step");
        const State states[] = {State::RestA, State::RestB, State::Warning, State::Reminder,
                                State::Busy};
        const Step steps[] = {Step::Warning, Step::Reminder, Step::BeginBusy, Step::EndBusy,
                              Step::Expire};
        // 5 states times 5 steps gives 25 rows.
        for (State from : states)
            for (Step step : steps)
                QTest::addRow("%s from %s", stepName(step), stateName(from)) << from << int(step);
    }

    void transitions()
    {
        QFETCH(State, from);
        QFETCH(int, step);
        StatusLine line;
        bringTo(line, from);
        const QString textBefore = line.text();
        // Captured before the step, so a refused step can be shown to leave every observable value
        // untouched.
        const bool timerBefore = line.timerActive();
        const int intervalBefore = line.interval();
        QSignalSpy changed(&line, &StatusLine::changed);

        apply(line, Step(step));

        const auto expected = expectedOutcome(from, Step(step));
        if (!expected) {
            QCOMPARE(line.state(), from);
            QCOMPARE(line.text(), textBefore);
            QCOMPARE(line.timerActive(), timerBefore);
            QCOMPARE(line.interval(), intervalBefore);
            // A refused step must not emit changed at all.
            QCOMPARE(changed.count(), 0);
            return;
        }
        QCOMPARE(line.state(), expected->state);
        QCOMPARE(line.text(), expected->text);
        QCOMPARE(line.timerActive(), expected->timerActive);
        if (expected->timerActive)
            QCOMPARE(line.interval(), 700);
        // An accepted step emits changed exactly once.
        QCOMPARE(changed.count(), 1);
    }

    // Only an accepted beginBusy or endBusy asks for a repaint. A refused beginBusy adds none.
    void busyStartAndEndAskForRepaint()
    {
        StatusLine line;
        QSignalSpy repaint(&line, &StatusLine::repaintRequested);
        line.expire();
        QVERIFY(line.beginBusy());
        QCOMPARE(repaint.count(), 1);
        QVERIFY(line.endBusy());
        QCOMPARE(repaint.count(), 2);
        QVERIFY(!line.beginBusy());   // rest A now: no busy text until the next expiry
        QCOMPARE(repaint.count(), 2);
    }

    void busyShowsOnlyAfterTimedMessageExpired()
    {
        StatusLine line;
        QVERIFY(!line.beginBusy());   // first fetch after start
        line.showWarning(QStringLiteral("x"), 1000);
        QVERIFY(!line.beginBusy());
        line.expire();
        QVERIFY(line.beginBusy());
        // The busy text the line shows while data is being fetched.
        QCOMPARE(line.text(), QStringLiteral("Solicitando información. Espere un momento..."));
    }

    void setTextOnlyKeepsColourAndState()
    {
        StatusLine line;
        line.showWarning(QStringLiteral("x"), 1000);
        // Replaces only the text: the state and the running timer of the warning stay.
        line.setTextOnly(QStringLiteral("mensaje crudo"));
        QCOMPARE(line.text(), QStringLiteral("mensaje crudo"));
        QCOMPARE(line.state(), State::Warning);
        QVERIFY(line.timerActive());
    }

    void zeroIntervalKeepsTheMessage()
    {
        StatusLine line;
        // An interval of 0 starts no timer, so the warning stays until something else replaces it.
        line.showWarning(QStringLiteral("x"), 0);
        QCOMPARE(line.state(), State::Warning);
        QVERIFY(!line.timerActive());
    }

    void timerExpiryEndsTheMessage()
    {
        StatusLine line;
        // With a 1 ms interval, QTRY_COMPARE spins the event loop until the timer fires and the
        // line falls to RestB.
        line.showReminder(QStringLiteral("autorización"), 1);
        QTRY_COMPARE(line.state(), State::RestB);
        QCOMPARE(line.text(), QString());
        QVERIFY(!line.timerActive());
    }
};

// Builds the application object and runs each private slot as a test.
QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
