/*
 * Refills a combo box from (text, key) pairs, optionally with signals blocked, and sets which
 * entry is current.
 */
#include "platform/combos.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <optional>

void fillCombo(QComboBox *combo, const QList<std::pair<QString, QString>> &entries, ComboFill how)
{
    std::optional<QSignalBlocker> quiet;
    if (how.quiet)
        quiet.emplace(combo);
    const QVariant before = combo->currentData();
    combo->clear();
    if (how.blankFirst)
        combo->addItem(QString(), QVariant());
    for (const auto &[text, key] : entries)
        combo->addItem(text, key);
    const int none = how.blankFirst ? 0 : -1;
    if (how.keepCurrent)
        combo->setCurrentIndex(before.isValid() ? std::max(none, combo->findData(before)) : none);
    else
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}
