#pragma once
// Grid2D<T>: a fixed-size 2-D grid of values indexed [column, row], stored column
// by column. The ground generator keeps its tile lookup in one
// (Grid2D<std::optional<GroundTile>>, an empty cell being no tile).
#include <cassert>
#include <vector>

template <class T>
class Grid2D {
public:
    Grid2D() = default;
    Grid2D(int columns, int rows)
        : columns_(columns > 0 ? columns : 0),
          rows_(rows > 0 ? rows : 0),
          cells_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_))
    {}

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool Contains(int column, int row) const { return column >= 0 && row >= 0 && column < columns_ && row < rows_; }

    T& operator()(int column, int row)
    {
        assert(Contains(column, row));
        return cells_[Index(column, row)];
    }
    const T& operator()(int column, int row) const
    {
        assert(Contains(column, row));
        return cells_[Index(column, row)];
    }

private:
    size_t Index(int column, int row) const
    {
        return static_cast<size_t>(column) * static_cast<size_t>(rows_) + static_cast<size_t>(row);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<T> cells_;
};
