#pragma once
// The cells of a ground map: TileType (what a tile is for), TilePos (its grid
// coordinates) and GroundTile (one authored cell: column x, row y, whether it is
// ground, and its type). Content may name a TileType as "DEFAULT", "START" or
// "END".
#include <cstdint>
#include <utility>

#include "engine/reflect/FieldsFwd.h"

enum class TileType : std::int32_t { DEFAULT = 0, START = 1, END = 2 };

template <>
struct engine::EnumNames<TileType> {
    static constexpr std::pair<TileType, const char*> values[] = {
        {TileType::DEFAULT, "DEFAULT"}, {TileType::START, "START"}, {TileType::END, "END"}};
};

/// Column x and row y of the ground grid.
struct TilePos {
    int x = 0;
    int y = 0;

    constexpr TilePos() = default;
    constexpr TilePos(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const TilePos&) const = default;
};

struct GroundTile {
    int x = 0;
    int y = 0;
    bool full = false;
    TileType type = TileType::DEFAULT;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("x", &GroundTile::x);
        f.Field("y", &GroundTile::y);
        f.Field("full", &GroundTile::full);
        f.Field("type", &GroundTile::type);
    }

    TilePos Pos() const { return {x, y}; }
    void SetPos(TilePos p)
    {
        x = p.x;
        y = p.y;
    }
    bool operator==(const GroundTile&) const = default;
};
