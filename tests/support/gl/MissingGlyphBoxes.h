#pragma once
// Finds missing-glyph boxes in a picture of text: DejaVu Sans draws a character no font has as
// an upright rectangle outline. Letters of real scripts are not shaped so (a Latin or Cyrillic
// o has open corners, a Pi an open side, a Han character with a box shape strokes inside it).
//
// hollowBoxes finds lone boxes (a group of touching inked pixels whose outer rectangle has
// closed sides and nothing inked inside); a text of characters no font has, spaced apart,
// shows a test the size of the boxes. countBoxes then finds boxes of about that size anywhere,
// also boxes that stand side by side and touch.

#include <algorithm>
#include <functional>
#include <vector>

namespace kelvra::test {

struct BoxSize {
    int width { 0 };
    int height { 0 };
};

// `inked(x, y)` for the picture of `width` x `height` pixels; answers the size of each lone box.
inline std::vector<BoxSize> hollowBoxes(int width, int height, const std::function<bool(int, int)>& inked)
{
    std::vector<int> label(size_t(width) * size_t(height), 0);
    std::vector<BoxSize> boxes;
    int next = 0;
    for (int sy = 0; sy < height; ++sy) {
        for (int sx = 0; sx < width; ++sx) {
            if (label[size_t(sy) * size_t(width) + size_t(sx)] != 0 || !inked(sx, sy))
                continue;
            ++next;
            int x0 = sx, x1 = sx, y0 = sy, y1 = sy;
            std::vector<std::pair<int, int>> stack { { sx, sy } };
            label[size_t(sy) * size_t(width) + size_t(sx)] = next;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        int& l = label[size_t(ny) * size_t(width) + size_t(nx)];
                        if (l == 0 && inked(nx, ny)) {
                            l = next;
                            stack.push_back({ nx, ny });
                        }
                    }
                }
            }
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            if (w < 4 || h < 6)
                continue;
            const auto mine = [&](int x, int y) { return label[size_t(y) * size_t(width) + size_t(x)] == next; };
            if (!mine(x0, y0) || !mine(x1, y0) || !mine(x0, y1) || !mine(x1, y1))
                continue;
            // Every side closed, so a Greek or Cyrillic Pi (open at the bottom) is no box.
            int top = 0, bottom = 0, left = 0, right = 0;
            for (int x = x0; x <= x1; ++x) {
                top += mine(x, y0);
                bottom += mine(x, y1);
            }
            for (int y = y0; y <= y1; ++y) {
                left += mine(x0, y);
                right += mine(x1, y);
            }
            if (std::min(top, bottom) < 0.8 * w || std::min(left, right) < 0.8 * h)
                continue;
            bool empty = true;
            for (int y = y0 + h / 4 + 1; y <= y1 - h / 4 - 1 && empty; ++y) {
                for (int x = x0 + w / 4 + 1; x <= x1 - w / 4 - 1 && empty; ++x)
                    empty = !inked(x, y);
            }
            if (empty)
                boxes.push_back({ w, h });
        }
    }
    return boxes;
}

// Boxes of `like`'s size (a pixel more or less either way) with closed sides and nothing
// inked two pixels or more inside them; boxes found do not overlap.
inline int countBoxes(int width, int height, const std::function<bool(int, int)>& inked, BoxSize like)
{
    std::vector<bool> taken(size_t(width) * size_t(height), false);
    const auto closed = [&](int x, int y, int w, int h) {
        for (int i = 0; i < w; ++i) {
            if (!inked(x + i, y) || !inked(x + i, y + h - 1))
                return false;
        }
        for (int j = 0; j < h; ++j) {
            if (!inked(x, y + j) || !inked(x + w - 1, y + j))
                return false;
        }
        for (int j = 2; j < h - 2; ++j) {
            for (int i = 2; i < w - 2; ++i) {
                if (inked(x + i, y + j))
                    return false;
            }
        }
        return true;
    };
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (taken[size_t(y) * size_t(width) + size_t(x)])
                continue;
            bool found = false;
            for (int w = like.width - 1; w <= like.width + 1 && !found; ++w) {
                for (int h = like.height - 1; h <= like.height + 1 && !found; ++h) {
                    if (w < 5 || h < 5 || x + w > width || y + h > height || !closed(x, y, w, h))
                        continue;
                    found = true;
                    ++count;
                    for (int j = 0; j < h; ++j)
                        for (int i = 0; i < w - 1; ++i)
                            taken[size_t(y + j) * size_t(width) + size_t(x + i)] = true;
                }
            }
        }
    }
    return count;
}

} // namespace kelvra::test
