/*
 * Checks statusColour against a table of expected colours, one data row per status state, each
 * compared as a QColor by a single data-driven test function.
 */
#include "platform/statuscolour.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

using State = StatusLine::State;

Q_DECLARE_METATYPE(StatusLine::State)

class TestStatusColour : public QObject {
    Q_OBJECT

private slots:
    void coloursOfStates_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("restA sky blue") << State::RestA << QColor(0xA6, 0xCA, 0xF0);
        // The expected RestB colour is read from the running application's palette, so this row
        // follows the platform style instead of a fixed value.
        QTest::newRow("restB button face")
            << State::RestB << QGuiApplication::palette().color(QPalette::Button);
        QTest::newRow("warning red") << State::Warning << QColor(Qt::red);
        QTest::newRow("reminder yellow") << State::Reminder << QColor(Qt::yellow);
        QTest::newRow("busy blue") << State::Busy << QColor(Qt::blue);
    }

    void coloursOfStates()
    {
        QFETCH(State, state);
        QFETCH(QColor, colour);
        QCOMPARE(statusColour(state), colour);
    }
};

QTEST_MAIN(TestStatusColour)
#include "tst_statuscolour.moc"
