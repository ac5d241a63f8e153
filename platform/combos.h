#pragma once

#include <QList>
#include <QString>
#include <utility>

class QComboBox;

// How a lookup is filled from (shown text, key) entries.
struct ComboFill {
    bool blankFirst = false;   // an empty entry before the others
    bool keepCurrent = false;  // the key chosen before stays chosen while it is still offered
    bool quiet = false;        // no change signals while filling
};

// Replaces the entries. Chooses the first entry, or with keepCurrent the key chosen before
// (the blank entry, or none, when it is gone).
void fillCombo(QComboBox *combo, const QList<std::pair<QString, QString>> &entries, ComboFill how = {});
