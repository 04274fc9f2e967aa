#pragma once
// Gives a variable a value for the length of a scope, and its old value back at the end, also
// when an exception leaves the scope. Restored, not cleared: such scopes may nest.

namespace platform {

template <typename T>
class TScopedValue {
public:
    TScopedValue(T& variable, T value) : variable_(variable), was_(variable) { variable_ = value; }
    ~TScopedValue() { variable_ = was_; }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& variable_;
    const T was_;
};

}  // namespace platform
