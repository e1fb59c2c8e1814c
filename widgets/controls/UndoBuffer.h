#pragma once
// The bounded edit history of the edit box and the memo editor. A step records an insertion
// (the range it filled) or a deletion (the range and the text it removed). A full buffer drops
// its oldest step to take a new one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra {

struct UndoStep {
    static constexpr int32_t Insert = 1;
    static constexpr int32_t Delete = 2;
    static constexpr int32_t Empty = -1;

    int32_t kind { Empty };
    int32_t start { -1 };
    int32_t end { -1 };
    // The removed text of a deletion; empty for an insertion.
    std::string text;
};

class UndoBuffer {
public:
    // A capacity of 0 or less holds no steps: every operation then fails.
    explicit UndoBuffer(int32_t capacity);

    // 1 pushed (the oldest step dropped when full), 0 without room for any step.
    int push(UndoStep step);
    // The newest step, handed to the caller; none when the buffer is empty.
    std::optional<UndoStep> pop();
    int canUndo() const { return m_count > 0 ? 1 : 0; }
    int32_t count() const { return m_count; }
    int32_t capacity() const { return m_capacity; }
    void clear();

private:
    int32_t m_capacity { 0 };
    int32_t m_count { 0 };
    std::vector<UndoStep> m_steps;
};

} // namespace kelvra
