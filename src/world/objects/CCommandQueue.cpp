/*
 * Queues commands in two rows of reusable records, so that work posted while one row runs lands in
 * the other. A caller takes a record from Begin, fills it in and hands it to Post, which drops it,
 * merges it with a pending one or counts it in. Process swaps the rows and runs the filled one
 * from last to first; a command whose Execute returns false is carried into the next run.
 * m_exclusive holds the actors that currently refuse further commands, and released actors and
 * joints must be reported so that no record keeps a dead pointer.
 */
#include "world/objects/CCommandQueue.h"

#include "platform/physics/NxActor.h"
#include "world/objects/GameEffects.h"

#include <utility>

namespace {
constexpr std::size_t kGrowBy = 200;

bool IsFogStage(GameCommandType type)
{
    return type == GameCommandType::FogIn || type == GameCommandType::FogHold || type == GameCommandType::FogOut;
}
} // namespace

void CCommandQueue::Grow()
{
    // Each record is its own allocation, so a reference to one stays valid when its row's vector
    // reallocates, even if Execute posts enough to cause it.
    for (Row& row : m_rows)
        for (std::size_t i = 0; i < kGrowBy; ++i)
            row.push_back(std::make_unique<CGameCommand>());
}

CGameCommand& CCommandQueue::Begin(GameCommandType type, NxActor* target)
{
    // Grows one early, so a free slot remains beyond the record being filled: a row of 200 grows
    // at a count of 199.
    if (m_count[m_writeRow] + 1 >= m_rows[m_writeRow].size())
        Grow();
    // The record is not counted until Commit, so a second Begin without a Post overwrites it.
    // Records are reused, hence the reset of every field below.
    CGameCommand& r = *m_rows[m_writeRow][m_count[m_writeRow]];
    r.type = type;
    r.target = target;
    r.vector = NxVec3{0, 0, 0};
    r.forceMode = 0;
    r.timer.Reset();
    r.flags.SetBit(kCommandForceAtPosition, false);
    r.joint = nullptr;
    r.value1 = r.value2 = 0.0f;
    r.position = NxVec3{0, 0, 0};
    r.param1 = r.param2 = 0;
    r.pose = NxMat34{};
    r.path.clear();
    r.holdsExclusive = false;
    return r;
}

template <class Visit>
void CCommandQueue::ForEachPending(Visit visit)
{
    // Goes newest first within each row and stops when visit returns false. A record still being
    // filled, or one Process is running, lies beyond the count and is not visited.
    for (int row = 1; row >= 0; --row)
        for (std::size_t i = m_count[row]; i-- > 0;)
            if (!visit(row, i, *m_rows[row][i]))
                return;
}

NxVec3 CCommandQueue::QuakeRestPosition(NxActor* board)
{
    if (!board)
        return NxVec3{0, 0, 0};
    NxVec3 rest = board->getGlobalPosition();
    ForEachPending([&](int, std::size_t, CGameCommand& p) {
        if (p.type != GameCommandType::Quake || p.target != board)
            return true;
        // A pending quake already stores the rest position, while the board itself may be
        // displaced by now; a second quake must not take that for its rest.
        rest = p.position;
        return false;
    });
    return rest;
}

CGameCommand* CCommandQueue::Commit()
{
    CGameCommand* r = m_rows[m_writeRow][m_count[m_writeRow]].get();
    ++m_count[m_writeRow];
    return r;
}

CGameCommand* CCommandQueue::Post(std::uint32_t mergeFlags)
{
    CGameCommand& r = *m_rows[m_writeRow][m_count[m_writeRow]];
    if (r.type == GameCommandType::None)
        return Commit();
    // An exclusively held actor refuses the command. The slot stays uncounted, so the next Begin
    // reuses it.
    if (r.target && m_exclusive.count(r.target)) {
        r.type = GameCommandType::None;
        return nullptr;
    }
    // A scene-level command (no target) cannot be held exclusively: it would
    // cancel every other scene-level command.
    if ((mergeFlags & kMergeExclusive) && r.target) {
        bool dropped = false;
        ForEachPending([&](int, std::size_t, CGameCommand& p) {
            if (p.target != r.target)
                return true;
            if (p.type == r.type) {
                dropped = true;
                return false;
            }
            // Cancelled commands stay in their row as None; Process later finishes them without
            // calling Execute.
            p.type = GameCommandType::None;
            return true;
        });
        if (dropped) {
            r.type = GameCommandType::None;
            return nullptr;
        }
        m_exclusive.insert(r.target);
        r.holdsExclusive = true;
        return Commit();
    }
    if (mergeFlags & kMergeEqual) {
        int foundRow = -1;
        std::size_t foundAt = 0;
        ForEachPending([&](int row, std::size_t i, CGameCommand& p) {
            if (&p == &r || !p.Matches(r))
                return true;
            foundRow = row;
            foundAt = i;
            return false;
        });
        if (foundRow >= 0) {
            if (!(mergeFlags & kMergeReplace)) {
                r.type = GameCommandType::None;
                return nullptr;
            }
            // Swapping the pointers gives the new command the old one's place in the order. With 5
            // commands counted and a match at index 2, slots 5 and 2 trade records and the count
            // stays 5.
            std::unique_ptr<CGameCommand>& writeSlot = m_rows[m_writeRow][m_count[m_writeRow]];
            std::swap(writeSlot, m_rows[foundRow][foundAt]);
            writeSlot->type = GameCommandType::None; // the old command, now in the free slot
            writeSlot->target = nullptr;
            return m_rows[foundRow][foundAt].get();
        }
    }
    return Commit();
}

void CCommandQueue::Finish(CGameCommand& record)
{
    record.type = GameCommandType::None;
    // The hold is released before target is cleared, since target is its key.
    if (record.holdsExclusive && record.target)
        m_exclusive.erase(record.target);
    record.holdsExclusive = false;
    record.target = nullptr;
}

void CCommandQueue::Process()
{
    const int r = m_writeRow;
    // The rows change roles before anything runs, so commands posted by Execute wait for the next
    // Process instead of extending this one.
    m_writeRow = 1 - r;
    while (m_count[r] > 0) {
        // Taken off the count before it runs, so Post cannot merge with or cancel the running
        // command.
        const std::size_t at = --m_count[r];
        CGameCommand& record = *m_rows[r][at];
        if (record.type == GameCommandType::None || Execute(record)) {
            Finish(record);
            continue;
        }
        // Carried: it runs next step below everything posted during this one.
        const int w = m_writeRow;
        if (m_count[w] + 1 >= m_rows[w].size())
            Grow();
        // A swap, not a move, leaves a usable record in both slots. The carried command skips
        // Finish and so keeps its exclusive hold.
        std::swap(m_rows[r][at], m_rows[w][m_count[w]]);
        ++m_count[w];
    }
}

void CCommandQueue::Reset()
{
    bool fogging = false;
    for (int row = 0; row < 2; ++row) {
        for (std::size_t i = 0; i < m_count[row]; ++i) {
            CGameCommand& record = *m_rows[row][i];
            // Must be read before the type is cleared on the next line.
            fogging = fogging || IsFogStage(record.type);
            record.type = GameCommandType::None;
            record.target = nullptr;
            record.joint = nullptr;
            record.holdsExclusive = false;
        }
        m_count[row] = 0;
    }
    m_exclusive.clear();
    // A fog cut short never reaches its last stage, which clears it: it would
    // hang over the next level.
    if (fogging)
        EndFog();
}

void CCommandQueue::OnActorReleased(NxActor* actor)
{
    // Scene-level commands have a null target, so a null actor would match and cancel them all.
    if (!actor)
        return;
    // Searches whole rows, not just the counted part, because a record being filled or run lies
    // outside the counts.
    for (Row& row : m_rows)
        for (auto& slot : row)
            if (slot->target == actor) {
                slot->type = GameCommandType::None;
                slot->target = nullptr;
                slot->holdsExclusive = false;
            }
    // Otherwise a new actor at the same address would have its commands refused by Post.
    m_exclusive.erase(actor);
}

void CCommandQueue::OnJointReleased(NxJoint* joint)
{
    if (!joint)
        return;
    for (Row& row : m_rows)
        for (auto& slot : row)
            if (slot->joint == joint)
                slot->joint = nullptr;
}

std::vector<const CGameCommand*> CCommandQueue::Pending() const
{
    // The next run takes the write row, last first; commands carried or
    // posted meanwhile wait for the run after it.
    std::vector<const CGameCommand*> out;
    const int run = m_writeRow;
    // Cancelled records are listed too, with type None. The queue keeps ownership, and a later
    // Begin may reuse what these pointers refer to.
    for (std::size_t i = m_count[run]; i-- > 0;)
        out.push_back(m_rows[run][i].get());
    for (std::size_t i = m_count[1 - run]; i-- > 0;)
        out.push_back(m_rows[1 - run][i].get());
    return out;
}
