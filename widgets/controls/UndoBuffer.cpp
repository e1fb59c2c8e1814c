/*
 * Keeps the latest edits in a fixed row of slots, the oldest at index 0 and the newest at m_count
 * - 1. push adds at the end and pop takes from there, so steps come back in reverse order.
 */
#include "widgets/controls/UndoBuffer.h"

#include <utility>

namespace kelvra {

UndoBuffer::UndoBuffer(int32_t capacity)
    : m_capacity(capacity > 0 ? capacity : 0)
{
    m_steps.resize(size_t(m_capacity));
}

int UndoBuffer::push(UndoStep step)
{
    if (m_capacity <= 0)
        return 0;
    if (m_count < m_capacity) {
        m_steps[size_t(m_count++)] = std::move(step);
        return 1;
    }
    // A full row moves down one place: with capacity 3, A B C and a new D become B C D.
    for (int32_t i = 1; i < m_capacity; ++i)
        m_steps[size_t(i - 1)] = std::move(m_steps[size_t(i)]);
    m_steps[size_t(m_capacity - 1)] = std::move(step);
    return 1;
}

std::optional<UndoStep> UndoBuffer::pop()
{
    if (m_count <= 0)
        return std::nullopt;
    --m_count;
    UndoStep step = std::move(m_steps[size_t(m_count)]);
    // The emptied slot holds no leftover text or range.
    m_steps[size_t(m_count)] = UndoStep {};
    return step;
}

void UndoBuffer::clear()
{
    for (auto& s : m_steps)
        s = UndoStep {};
    m_count = 0;
}

} // namespace kelvra
