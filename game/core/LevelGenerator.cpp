/*
 * Forwards the SeededRandom overload to the header's template; the explicit template argument
 * prevents it calling itself.
 */
#include "game/core/LevelGenerator.h"

void LevelGenerator::GenerateLevel(const CoreDef& def, std::int64_t levelIdx, Varn::Toolkit::SeededRandom& random,
                                   const SectionList* forceLevel, SectionList& sections)
{
    GenerateLevel<Varn::Toolkit::SeededRandom>(def, levelIdx, random, forceLevel, sections);
}
