#pragma once

#include <utility>

// Stores `value` in an observable property's field and emits its change
// signal only when the value really changes, so observers are not woken for
// nothing.
template <typename Owner, typename Field, typename Value>
void assignObservable(Owner& owner, Field& field, Value&& value, void (Owner::*changed)())
{
    if (field == value)
        return;
    field = std::forward<Value>(value);
    (owner.*changed)();
}
