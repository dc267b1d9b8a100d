#pragma once
// IReplaceable: a piece of a section that the section builder may swap for a random
// one of CoreDef.buildings.randomBuildings (the buildings, game/characters/Building).
// The builder walks a section copy's active pieces depth first and takes one draw
// for every piece whose CanReplace() is true; LevelPlan takes the same draws on the
// section template without building anything.
class Building;

class IReplaceable {
public:
    virtual ~IReplaceable() = default;
    /// The builder may swap this piece.
    virtual bool CanReplace() const = 0;
    /// Puts a copy of `replacement` in this piece's place (under the same parent, at
    /// its world position and rotation; the copy keeps its own scale) and destroys
    /// this piece's object. When no copy can be made the piece stays.
    virtual void ReplaceWith(const Building& replacement) = 0;
};
