#pragma once
// Bad JSON texts for a record of a float, an int and an unsigned field, each with the
// JSON path and the words its error must carry. Run through every reader of JSON
// (content definitions, the saved file): each gives an error naming the file and
// the path, and no exception leaves the reader.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct BadNumbers {
    float ratio = 0;
    int count = 0;
    std::uint32_t size = 0;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("ratio", &BadNumbers::ratio);
        f.Field("count", &BadNumbers::count);
        f.Field("size", &BadNumbers::size);
    }
};

struct BadJsonCase {
    const char* name;
    std::string fields;  // the record's keys, without braces
    std::string path;    // the JSON path named ("" for the text as a whole)
    std::string words;   // part of the message
};

inline std::string DeepNesting(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

inline std::vector<BadJsonCase> BadJsonCases()
{
    return {
        {"a float too large to parse", R"("ratio": 1e400)", "", "number overflow parsing '1e400'"},
        {"a float out of a float's range", R"("ratio": 1e39)", "/ratio", "expected a number within +-3.4e38"},
        {"a huge number for an int", R"("count": 1e30)", "/count", "expected an integer, found a number"},
        {"an integer too large for an int", R"("count": 99999999999)", "/count",
         "expected an integer from -2147483648 to 2147483647"},
        {"an integer beyond 64 bits", R"("count": 123456789012345678901234567890)", "/count",
         "expected an integer, found a number"},
        {"-1 for an unsigned", R"("size": -1)", "/size", "expected an integer from 0 to 4294967295, found -1"},
        {"a string where a number goes", R"("ratio": "0.5")", "/ratio", "expected a number, found a string"},
        {"truncated text", R"("ratio": 0.)", "", "malformed JSON"},
        // Refused before parsing: the parser and every walk of a document recurse per level.
        {"deep nesting", R"("count": )" + DeepNesting(100000), "", "nested deeper than 256 levels"},
        {"nesting within the bound", R"("count": )" + DeepNesting(200), "/count",
         "expected an integer, found an array"},
    };
}

}  // namespace testing_support
