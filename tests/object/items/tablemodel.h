// What a table field should hold, kept the plain way: a two-dimensional array of texts, the
// header counts and one size per row and column (-1: the default). Each operation does what
// the table's set, reset, content set or method of the same name does to those values.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

struct TableModel {
    // One axis: its lines' sizes and header count; the cells are rows x columns.
    struct Axis {
        std::vector<int> size; // index 0 is line 1
        int header = 0;
        int count() const { return static_cast<int>(size.size()); }
    };
    Axis axis[2];                               // rows, columns
    std::vector<std::vector<std::string>> text; // [row - 1][column - 1]

    TableModel(int rows, int cols, int rowHeader, int colHeader) {
        Grow(0, rows);
        Grow(1, cols);
        axis[0].header = rowHeader;
        axis[1].header = colHeader;
    }
    int rows() const { return axis[0].count(); }
    int cols() const { return axis[1].count(); }
    std::string& At(int row, int col) { return text[row - 1][col - 1]; }

    // Raises a count to `n` (empty lines at the end).
    void Grow(int a, int n) {
        if (n <= axis[a].count()) return;
        axis[a].size.resize(n, -1);
        if (a == 0) text.resize(n, std::vector<std::string>(cols()));
        for (auto& row : text) row.resize(cols());
    }

    // `count` empty lines before line `at` (1-based; count + 1 appends).
    void Insert(int a, int at, int count) {
        Axis& x = axis[a];
        x.size.insert(x.size.begin() + (at - 1), count, -1);
        if (x.header >= at) x.header += count;
        if (a == 0)
            text.insert(text.begin() + (at - 1), count, std::vector<std::string>(cols()));
        else
            for (auto& row : text) row.insert(row.begin() + (at - 1), count, std::string());
    }
    // Lines first .. first + count - 1 removed (`remove`) or emptied in place.
    void Delete(int a, int first, int count, bool remove) {
        Axis& x = axis[a];
        const int last = first + count - 1;
        if (!remove) {
            std::fill(x.size.begin() + (first - 1), x.size.begin() + last, -1);
            for (int r = 1; r <= rows(); ++r)
                for (int c = 1; c <= cols(); ++c)
                    if ((a == 0 ? r : c) >= first && (a == 0 ? r : c) <= last) At(r, c).clear();
            return;
        }
        x.size.erase(x.size.begin() + (first - 1), x.size.begin() + last);
        if (x.header >= first) x.header = x.header <= last ? first - 1 : x.header - count;
        if (a == 0)
            text.erase(text.begin() + (first - 1), text.begin() + last);
        else
            for (auto& row : text) row.erase(row.begin() + (first - 1), row.begin() + last);
    }
    void Exchange(int a, int p, int q) {
        std::swap(axis[a].size[p - 1], axis[a].size[q - 1]);
        if (a == 0)
            std::swap(text[p - 1], text[q - 1]);
        else
            for (auto& row : text) std::swap(row[p - 1], row[q - 1]);
    }
    // Lines from .. from + count - 1 taken out and put before the line that stood at `to`
    // (count + 1: at the end); a place inside the moved lines leaves them where they are.
    void Move(int a, int to, int from, int count) {
        if (to >= from && to <= from + count) return;
        auto moveIn = [&](auto& v) {
            auto first = v.begin() + (from - 1), last = first + count, place = v.begin() + (to - 1);
            if (to < from)
                std::rotate(place, first, last);
            else
                std::rotate(first, last, place);
        };
        moveIn(axis[a].size);
        if (a == 0)
            moveIn(text);
        else
            for (auto& row : text) moveIn(row);
    }
};
