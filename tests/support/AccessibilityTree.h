#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWindow>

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

// The first visible element named `name` under `element`, depth first; null if none.
inline QAccessibleInterface* findAccessible(QAccessibleInterface* element, const QString& name)
{
    if (!element || element->state().invisible)
        return nullptr;
    if (element->text(QAccessible::Name) == name)
        return element;
    for (int i = 0; i < element->childCount(); ++i)
        if (QAccessibleInterface* found = findAccessible(element->child(i), name))
            return found;
    return nullptr;
}

// Presses the first visible element named `name` in `window`, as a screen
// reader does; false when there is none, or it cannot be pressed.
inline bool pressAccessible(QWindow* window, const QString& name)
{
    QAccessible::setActive(true);
    QAccessibleInterface* element = findAccessible(QAccessible::queryAccessibleInterface(window), name);
    const bool pressable = element && element->actionInterface();
    if (pressable)
        element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QAccessible::setActive(false);
    return pressable;
}
