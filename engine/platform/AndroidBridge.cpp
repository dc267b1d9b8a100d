/*
 * Turns an AndroidValue into short readable text, with one overload per alternative of the
 * variant, chosen by std::visit.
 */
#include "engine/platform/AndroidBridge.h"

#include <sstream>

namespace engine {

std::string AndroidValueText(const AndroidValue& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v) + "L"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(float v) const
        {
            // A stream drops trailing zeros, so 1.5 reads 1.5f where std::to_string would give
            // 1.500000.
            std::ostringstream out;
            out << v << 'f';
            return out.str();
        }
        // Nothing is escaped: a quote inside the string comes out as it is.
        std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
        std::string operator()(AndroidHandle h) const
        {
            std::string out = "#";  // appended: `"#" + std::to_string` trips GCC 12's -Wrestrict
            return out.append(std::to_string(h.id));
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine
