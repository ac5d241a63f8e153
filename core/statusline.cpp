/*
 * Keeps the message line's state and text. Each call that shows a message or marks a fetch sets
 * both through enter(), which emits changed(). The single timer turns any timed message into the
 * empty rest B through expire().
 */
#include "core/statusline.h"

const QString StatusLine::busyText = QStringLiteral("Solicitando información. Espere un momento...");

StatusLine::StatusLine(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(defaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &StatusLine::expire);
}

void StatusLine::startTimer(int intervalMs)
{
    // Like the timer it stands for, an interval of zero never fires: the
    // message then stays until something else replaces it.
    m_timer.setInterval(intervalMs);
    // A negative interval stops the timer just as zero does, so a message shown with -1 also
    // stays.
    if (intervalMs > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void StatusLine::enter(State state, const QString &text)
{
    m_state = state;
    m_text = text;
    emit changed();
}

void StatusLine::showWarning(const QString &text, int intervalMs)
{
    enter(State::Warning, QStringLiteral("Advertencia: ") + text);
    startTimer(intervalMs);
}

bool StatusLine::showReminder(const QString &text, int intervalMs)
{
    // Rest A holds only at program start and right after endBusy(), so a reminder after a warning,
    // or after an expired message, is refused.
    if (m_state != State::RestA)
        return false;
    enter(State::Reminder, QStringLiteral("RECORDAR: ") + text);
    startTimer(intervalMs);
    return true;
}

bool StatusLine::beginBusy()
{
    // The state starts in rest A, so the busy text cannot show until a timed message has expired
    // once.
    if (m_state != State::RestB)
        return false;
    enter(State::Busy, busyText);
    emit repaintRequested();
    return true;
}

bool StatusLine::endBusy()
{
    if (m_state != State::Busy)
        return false;
    enter(State::RestA, QString());
    emit repaintRequested();
    return true;
}

void StatusLine::setTextOnly(const QString &text)
{
    m_text = text;
    emit changed();
}

void StatusLine::expire()
{
    m_timer.stop();
    enter(State::RestB, QString());
}
