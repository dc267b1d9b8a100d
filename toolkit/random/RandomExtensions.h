#pragma once
// Varn::Toolkit::RandomExtensions — common draws on a generator.
//
// Every operation is written against RandomSource (SeededRandom in the game), and the
// number and kind of generator calls is part of the contract, since it decides every
// later value of a seeded run:
//   Bool                one NextDouble(); true when it is >= 0.5.
//   MinMax(int, int)    both ends included, in either order: lo + Next() mod (hi-lo+1);
//                       equal bounds return at once without drawing.
//   MinMax(float,float) one NextDouble(): min + (max - min) * d in double precision,
//                       rounded to float; the result stays in [min, max) (a rounding
//                       onto max is moved to the float next to it).
//   ListIndex           MinMax(0, count - 1): one element draws nothing; an empty list
//                       (count <= 0) returns -1 without drawing.
//   ListElem            list[ListIndex(list)]; on an empty list it logs the error
//                       "ListElem called on an empty list" and returns T{} without
//                       drawing.
//   Save / Restore      snapshot of a SeededRandom; Restore continues the sequence
//                       exactly where the saved generator stood. A snapshot that holds
//                       no generator state logs the error "RandomState does not hold a
//                       generator state" and yields a generator seeded with 0, so the
//                       caller always gets a working generator.
#include <cmath>
#include <cstdint>
#include <ranges>
#include <vector>

#include "engine/core/Log.h"
#include "toolkit/random/RandomState.h"
#include "toolkit/random/SeededRandom.h"

namespace Varn::Toolkit {

class RandomExtensions {
public:
    template <RandomSource Random>
    static bool Bool(Random& random)
    {
        return random.NextDouble() >= 0.5;
    }

    template <RandomSource Random>
    static int MinMax(Random& random, int n1, int n2)
    {
        if (n1 == n2) return n1;
        const std::int64_t lo = n1 < n2 ? n1 : n2;
        const std::int64_t hi = n1 < n2 ? n2 : n1;
        const std::int64_t draw = random.Next();
        return static_cast<int>(lo + draw % (hi - lo + 1));
    }

    template <RandomSource Random>
    static float MinMax(Random& random, float min, float max)
    {
        const double lo = min;
        const double hi = max;
        const auto value = static_cast<float>(lo + (hi - lo) * random.NextDouble());
        if (value == max && min != max) return std::nextafter(max, min);
        return value;
    }

    template <RandomSource Random>
    static int ListIndex(Random& random, int listCount)
    {
        if (listCount <= 0) return -1;
        return MinMax(random, 0, listCount - 1);
    }

    template <RandomSource Random, std::ranges::sized_range Collection>
    static int ListIndex(Random& random, const Collection& collection)
    {
        return ListIndex(random, static_cast<int>(std::ranges::size(collection)));
    }

    template <class T, RandomSource Random>
    static T ListElem(Random& random, const std::vector<T>& list)
    {
        if (list.empty()) {
            engine::Log::Error("ListElem called on an empty list");
            return T{};
        }
        return list[static_cast<std::size_t>(ListIndex(random, list))];
    }

    static RandomState Save(const SeededRandom& random);
    static SeededRandom Restore(const RandomState& state);
};

}  // namespace Varn::Toolkit
