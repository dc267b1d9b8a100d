/*
 * Keeps one queue for each kind of draw, so a test scripts them independently. A call is logged
 * first and then takes the front value of its queue.
 */
#pragma once
// A generator for tests: returns scripted values and records every call, so a test
// can choose the outcome of a draw and check how many draws of which kind were made.
#include <deque>
#include <vector>

#include <gtest/gtest.h>

namespace tftest {

class ScriptedRandom {
public:
    enum class Kind { Next, NextRange, NextDouble };
    struct Call {
        Kind kind;
        // Bounds stay 0 for the kinds that have none, so the defaulted comparison works for them
        // too.
        int min = 0;
        int max = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };

    static Call NextCall() { return {Kind::Next}; }
    static Call RangeCall(int min, int max) { return {Kind::NextRange, min, max}; }
    static Call DoubleCall() { return {Kind::NextDouble}; }

    std::deque<int> nextValues;
    std::deque<int> rangeValues;
    std::deque<double> doubleValues;
    std::vector<Call> calls;

    int Next()
    {
        calls.push_back(NextCall());
        return Pop(nextValues, "Next()");
    }
    int Next(int min, int max)
    {
        calls.push_back(RangeCall(min, max));
        // The scripted value is returned as it is, without a check against min and max.
        return Pop(rangeValues, "Next(min, max)");
    }
    double NextDouble()
    {
        calls.push_back(DoubleCall());
        return Pop(doubleValues, "NextDouble()");
    }

private:
    template <class V>
    static V Pop(std::deque<V>& values, const char* what)
    {
        if (values.empty()) {
            // ADD_FAILURE marks the test failed but doesn't stop it, so a zero value is returned
            // to carry on.
            ADD_FAILURE() << "unscripted call to " << what;
            return V{};
        }
        V v = values.front();
        values.pop_front();
        return v;
    }
};

// Must stay in the namespace of Call, where GoogleTest finds it by argument-dependent lookup when
// it prints a mismatch.
inline std::ostream& operator<<(std::ostream& os, const ScriptedRandom::Call& c)
{
    switch (c.kind) {
        case ScriptedRandom::Kind::Next:
            return os << "Next()";
        case ScriptedRandom::Kind::NextRange:
            return os << "Next(" << c.min << ", " << c.max << ")";
        case ScriptedRandom::Kind::NextDouble:
            return os << "NextDouble()";
    }
    return os;
}

}  // namespace tftest
