#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>

// The names a screen reader meets walking an accessibility tree from
// `element`, depth first, skipping what is invisible.
inline void collectAccessibleNames(QAccessibleInterface* element, QStringList& names)
{
    if (!element || element->state().invisible)
        return;
    const QString name = element->text(QAccessible::Name);
    if (!name.isEmpty())
        names.append(name);
    for (int i = 0; i < element->childCount(); ++i)
        collectAccessibleNames(element->child(i), names);
}
