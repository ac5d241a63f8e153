/*
 * Maps each status-line state to a fixed colour, except RestB, which follows the application
 * palette's button colour as read at each call.
 */
#include "platform/statuscolour.h"

#include <QGuiApplication>
#include <QPalette>

QColor statusColour(StatusLine::State state)
{
    switch (state) {
    case StatusLine::State::RestA: return QColor(0xA6, 0xCA, 0xF0);
    case StatusLine::State::RestB: return QGuiApplication::palette().color(QPalette::Button);
    case StatusLine::State::Warning: return QColor(0xFF, 0x00, 0x00);
    case StatusLine::State::Reminder: return QColor(0xFF, 0xFF, 0x00);
    case StatusLine::State::Busy: return QColor(0x00, 0x00, 0xFF);
    }
    // Reached only for a value outside the listed states, and gives an invalid QColor.
    return {};
}

