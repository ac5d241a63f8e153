#pragma once

#include "core/statusline.h"

#include <QColor>

// How the main window paints each state of the status line.
QColor statusColour(StatusLine::State state);
