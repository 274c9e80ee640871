/*
 * Finds a shortest series of ring moves that sorts a board, and holds the plain board operations
 * and level checks around that search. Solve and SolveJob refuse boards over the limits and then
 * drive a Search: Begin stores the start position, Step expands the most promising stored
 * positions, and Reconstruct turns the chain of parents into moves of real holders. Solve runs to
 * the end in one call, while SolveJob spreads the work over several. Inside the search holders are
 * regrouped and sorted, so its position numbers are not holder numbers until Reconstruct
 * translates them.
 */
#include "puzzle/solver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include "puzzle/board_limits.h"
#include "puzzle/move_rule.h"

namespace levelkit {

// Every slot counts towards the capacity, but an id of 0 or below adds no ring, so rings above a
// gap settle downwards: {3, 0, 2} becomes capacity 3 with rings 3, 2.
Board BoardFromSlots(const std::vector<std::vector<int>>& slots) {
    Board board;
    board.capacity.reserve(slots.size());
    board.rings.reserve(slots.size());
    for (const auto& holder : slots) {
        board.capacity.push_back(static_cast<int>(holder.size()));
        auto& rings = board.rings.emplace_back();
        for (int id : holder) {
            if (id > 0)
                rings.push_back(id);
        }
    }
    return board;
}

namespace {

// A holder needs an entry in both lists, so a capacity list that is too short gives false instead
// of a read past its end. The sign is tested before the cast, which would turn -1 into a huge
// index.
bool HolderExists(const Board& board, int holder) {
    return holder >= 0 && static_cast<std::size_t>(holder) < board.rings.size() &&
           static_cast<std::size_t>(holder) < board.capacity.size();
}

}  // namespace

bool CanAdd(const Board& board, int holder, int colour) {
    if (!HolderExists(board, holder))
        return false;
    const auto h = static_cast<std::size_t>(holder);
    return move_rule::CanPut(board.rings[h], board.capacity[h], colour);
}

bool IsFinished(const Board& board, int holder) {
    if (!HolderExists(board, holder))
        return false;
    const auto h = static_cast<std::size_t>(holder);
    return move_rule::IsSorted<int>(board.rings[h], board.capacity[h]);
}

// A board without holders is solved. A holder that has no capacity entry is never finished, so it
// keeps its board unsolved.
bool IsSolved(const Board& board) {
    for (std::size_t h = 0; h < board.rings.size(); ++h) {
        if (!IsFinished(board, static_cast<int>(h)))
            return false;
    }
    return true;
}

// Every test comes before the first change, so a refused move leaves the board untouched. A move
// onto the same holder is refused here because CanAdd sees only the target and would allow it
// whenever there is room.
bool Apply(Board& board, Move move) {
    if (move.from == move.to || !HolderExists(board, move.from))
        return false;
    auto& source = board.rings[static_cast<std::size_t>(move.from)];
    if (source.empty() || !CanAdd(board, move.to, source.back()))
        return false;
    board.rings[static_cast<std::size_t>(move.to)].push_back(source.back());
    source.pop_back();
    return true;
}

// Ordered by source, then target. Unlike the search, this keeps every empty target, even those of
// equal capacity that lead to equivalent boards.
std::vector<Move> LegalMoves(const Board& board) {
    std::vector<Move> moves;
    const int holders = static_cast<int>(board.rings.size());
    for (int from = 0; from < holders; ++from) {
        const auto& rings = board.rings[static_cast<std::size_t>(from)];
        if (rings.empty())
            continue;
        for (int to = 0; to < holders; ++to)
            if (to != from && CanAdd(board, to, rings.back()))
                moves.push_back({from, to});
    }
    return moves;
}

const char* ToString(Solution::Status status) {
    switch (status) {
        case Solution::Status::Solved:
            return "solved";
        case Solution::Status::Unsolvable:
            return "unsolvable";
        case Solution::Status::BudgetExhausted:
            return "budget exhausted";
        case Solution::Status::TooLarge:
            return "too large";
    }
    return "?";
}

namespace {

using Cell = std::uint16_t;  // dense colour index, 0 = empty slot

// A board as fixed slots per position. Positions are the holders regrouped by capacity; holders
// of one capacity are interchangeable, so a canonical position keeps each group sorted by
// content and many boards collapse into one.
struct Position {
    // Each position owns a fixed run of slots: its rings from the bottom up, then zeros.
    std::vector<Cell> cells;
    // Rings per position. This repeats what the cells say and must change together with them,
    // since Encode packs only the cells.
    std::vector<int> count;
};

// An A* search over canonical positions. The board is held by reference and read again by
// Reconstruct, so it must outlive the search. Begin has to run once before Step, because with
// nothing queued Step would answer Unsolvable.
class Search {
  public:
    Search(const Board& board, std::size_t stateLimit) : board_(board), limit_(stateLimit) {
        BuildLayout();
    }

    Solution Run();
    // Run in parts: Begin answers at once for a board that needs no search, else Step expands
    // up to `expansions` more positions and answers once the search has decided.
    std::optional<Solution> Begin();
    std::optional<Solution> Step(std::size_t expansions);

  private:
    void BuildLayout();
    // Board laid out in position order (before sorting); perm[p] = real holder now at p.
    void FromBoard(const Board& board, Position& pos, std::vector<int>& perm) const;
    void SortGroup(Position& pos, int group, std::vector<int>* perm);
    void Canonicalise(Position& pos, std::vector<int>* perm) {
        for (int g = 0; g + 1 < static_cast<int>(groupBegin_.size()); ++g)
            SortGroup(pos, g, perm);
    }
    // Needs at least one ring at `p`; with a count of 0 the index would fall before the position's
    // own slots.
    Cell Top(const Position& pos, int p) const {
        return pos.cells[static_cast<std::size_t>(offset_[p] + pos.count[p] - 1)];
    }
    std::span<const Cell> Rings(const Position& pos, int p) const {
        return {pos.cells.data() + offset_[p], static_cast<std::size_t>(pos.count[p])};
    }
    bool Accepts(const Position& pos, int p, Cell colour) const {
        return move_rule::CanPut(Rings(pos, p), capacity_[p], colour);
    }
    bool Solved(const Position& pos) const;
    int Heuristic(const Position& pos) const;

    void Encode(const Position& pos, std::uint64_t* out) const;
    void Decode(std::uint32_t index, Position& pos) const;
    std::uint64_t HashOf(const std::uint64_t* words) const;
    // Index of the stored state equal to `words`, storing it if new; `isNew` tells which.
    std::uint32_t Intern(const std::uint64_t* words, bool& isNew);
    void Grow();

    std::vector<Move> Reconstruct(std::uint32_t goal);
    void Push(std::uint32_t state, int f);

    const Board& board_;
    std::size_t limit_;

    int positions_ = 0;
    // offset_[p] is where the slots of p start in the cells. slots_ is equal within a group, which
    // lets SortGroup exchange whole runs.
    std::vector<int> capacity_, slots_, offset_, groupOf_;  // per position
    std::vector<int> groupBegin_;                           // group g: [begin[g], begin[g+1])
    std::vector<int> realHolder_;                           // position -> holder, before sorting
    // Colour id to dense index, counted from 1 because 0 marks an empty slot.
    std::map<int, Cell> colourIndex_;
    int totalSlots_ = 0;
    int bits_ = 1;
    int words_ = 1;

    // Stored states: packed cells, parent, the move from the parent (in the parent's
    // positions) and the best known depth.
    std::vector<std::uint64_t> arena_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint16_t> moveFrom_, moveTo_;
    std::vector<std::uint32_t> depth_;
    std::vector<bool> closed_;
    std::vector<std::uint32_t> table_;  // open addressing; 0 = free, else index + 1
    // State i fills words_ entries of arena_ from i * words_ on, and entry i of parent_, depth_
    // and the other per-state lists.
    std::size_t stored_ = 0;

    // Where a stepped search stands: the open buckets by f and the one being taken from.
    std::vector<std::vector<std::uint32_t>> open_;
    std::size_t bucket_ = 0;
    Position pos_, child_;
    std::vector<std::uint64_t> wordBuf_;

    std::vector<Cell> scratchCells_;
    std::vector<int> scratchCount_, scratchPerm_, order_;
};

// The map walks capacities in ascending order, so each group becomes a consecutive run of
// positions. With capacities 4, 2, 4, holders 1, 0, 2 take positions 0, 1, 2 and groupBegin_ ends
// as 0, 1, 3.
void Search::BuildLayout() {
    const int holders = static_cast<int>(board_.rings.size());
    std::map<int, std::vector<int>> byCapacity;
    for (int h = 0; h < holders; ++h)
        byCapacity[board_.capacity[static_cast<std::size_t>(h)]].push_back(h);

    for (const auto& rings : board_.rings) {
        for (int c : rings)
            colourIndex_.emplace(c, 0);
    }
    Cell next = 1;
    for (auto& [colour, index] : colourIndex_)
        index = next++;
    // Cells hold 0 up to the number of colours, so five colours need bit_width(5) = 3 bits. Nine
    // holders of four slots then take 36 * 3 = 108 bits, rounded up to two words.
    bits_ = std::max(1, static_cast<int>(std::bit_width(colourIndex_.size())));

    for (const auto& [capacity, members] : byCapacity) {
        // A full holder still takes a ring once emptied, and a board may start over capacity.
        int width = std::max(capacity, 1);
        for (int h : members) {
            width =
                std::max(width, static_cast<int>(board_.rings[static_cast<std::size_t>(h)].size()));
        }
        groupBegin_.push_back(positions_);
        for (int h : members) {
            capacity_.push_back(capacity);
            slots_.push_back(width);
            offset_.push_back(totalSlots_);
            groupOf_.push_back(static_cast<int>(groupBegin_.size()) - 1);
            realHolder_.push_back(h);
            totalSlots_ += width;
            ++positions_;
        }
    }
    // The closing entry gives the last group an end as well.
    groupBegin_.push_back(positions_);
    words_ = std::max(1, (totalSlots_ * bits_ + 63) / 64);
}

void Search::FromBoard(const Board& board, Position& pos, std::vector<int>& perm) const {
    pos.cells.assign(static_cast<std::size_t>(totalSlots_), 0);
    pos.count.assign(static_cast<std::size_t>(positions_), 0);
    perm = realHolder_;
    for (int p = 0; p < positions_; ++p) {
        const auto& rings = board.rings[static_cast<std::size_t>(realHolder_[p])];
        pos.count[p] = static_cast<int>(rings.size());
        for (std::size_t i = 0; i < rings.size(); ++i) {
            // Moves only rearrange rings, so `at` also finds every colour on the boards
            // Reconstruct passes in.
            pos.cells[static_cast<std::size_t>(offset_[p]) + i] = colourIndex_.at(rings[i]);
        }
    }
}

// Sorts one group's holders by their cells, bottom first; empty ones come to the front, as 0 is
// below every colour index. Runs {2,1}, {0,0}, {1,0} become {0,0}, {1,0}, {2,1}. `perm`, when
// given, is reordered alike so that it still names the real holders.
void Search::SortGroup(Position& pos, int group, std::vector<int>* perm) {
    const int begin = groupBegin_[group];
    const int end = groupBegin_[group + 1];
    if (end - begin < 2)
        return;
    const int width = slots_[begin];
    auto span = [&](int p) { return pos.cells.begin() + offset_[p]; };
    order_.resize(static_cast<std::size_t>(end - begin));
    std::iota(order_.begin(), order_.end(), begin);
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        return std::lexicographical_compare(span(a), span(a) + width, span(b), span(b) + width);
    });
    bool identity = true;
    for (int i = 0; i < end - begin && identity; ++i)
        identity = order_[i] == begin + i;
    if (identity)
        return;

    // The runs are copied out first, since writing in place would overwrite some that later
    // positions still need.
    const auto first = static_cast<std::size_t>(offset_[begin]);
    const auto cellCount = static_cast<std::size_t>(width * (end - begin));
    scratchCells_.assign(pos.cells.begin() + static_cast<std::ptrdiff_t>(first),
                         pos.cells.begin() + static_cast<std::ptrdiff_t>(first + cellCount));
    scratchCount_.assign(pos.count.begin() + begin, pos.count.begin() + end);
    if (perm)
        scratchPerm_.assign(perm->begin() + begin, perm->begin() + end);
    for (int i = 0; i < end - begin; ++i) {
        const int from = order_[i] - begin;
        std::copy_n(scratchCells_.begin() + from * width, width, span(begin + i));
        pos.count[begin + i] = scratchCount_[from];
        if (perm)
            (*perm)[begin + i] = scratchPerm_[from];
    }
}

bool Search::Solved(const Position& pos) const {
    for (int p = 0; p < positions_; ++p) {
        if (!move_rule::IsSorted(Rings(pos, p), capacity_[p]))
            return false;
    }
    return true;
}

// Every ring resting above a ring of another colour has to move at least once, and one move
// shifts one ring. An unsolved board needs at least one move even when nothing is buried.
int Search::Heuristic(const Position& pos) const {
    int buried = 0;
    for (int p = 0; p < positions_; ++p) {
        const int n = pos.count[p];
        if (n == 0)
            continue;
        const auto* cells = pos.cells.data() + offset_[p];
        // `base` counts the rings from the bottom that share one colour; all rings above them must
        // leave. Rings 1, 1, 2, 1 give base 2 and two buried: the upper 1 counts too, because the
        // 2 beneath it has to come out.
        int base = 1;
        while (base < n && cells[base] == cells[0])
            ++base;
        buried += n - base;
    }
    if (buried == 0 && !Solved(pos))
        return 1;
    return buried;
}

// Packs the cells at bits_ each without padding. Counts are left out, as Decode recovers them.
// `out` needs room for words_ words.
void Search::Encode(const Position& pos, std::uint64_t* out) const {
    std::fill_n(out, words_, 0);
    int bit = 0;
    for (Cell c : pos.cells) {
        const auto value = static_cast<std::uint64_t>(c);
        out[bit / 64] |= value << (bit % 64);
        // A cell may straddle two words: 3 bits starting at bit 63 leave one bit here and carry
        // value >> 1 into the next. The test also keeps the shift below 64 and stops the last cell
        // from touching a word past the end.
        if (bit % 64 + bits_ > 64)
            out[bit / 64 + 1] |= value >> (64 - bit % 64);
        bit += bits_;
    }
}

void Search::Decode(std::uint32_t index, Position& pos) const {
    const std::uint64_t* in = arena_.data() + static_cast<std::size_t>(index) * words_;
    const std::uint64_t mask = (std::uint64_t{1} << bits_) - 1;
    pos.cells.resize(static_cast<std::size_t>(totalSlots_));
    pos.count.assign(static_cast<std::size_t>(positions_), 0);
    int bit = 0;
    for (int s = 0; s < totalSlots_; ++s) {
        std::uint64_t value = in[bit / 64] >> (bit % 64);
        if (bit % 64 + bits_ > 64)
            value |= in[bit / 64 + 1] << (64 - bit % 64);
        pos.cells[static_cast<std::size_t>(s)] = static_cast<Cell>(value & mask);
        bit += bits_;
    }
    // Rings sit without gaps from the bottom, so the first zero cell ends the count; in a full run
    // the slot count ends it.
    for (int p = 0; p < positions_; ++p) {
        int n = 0;
        while (n < slots_[p] && pos.cells[static_cast<std::size_t>(offset_[p] + n)] != 0)
            ++n;
        pos.count[p] = n;
    }
}

// The right shifts fold high bits into the low ones, which matters because the table picks a slot
// from the low bits alone.
std::uint64_t Search::HashOf(const std::uint64_t* words) const {
    std::uint64_t h = 0x243F6A8885A308D3ULL;
    for (int i = 0; i < words_; ++i) {
        h = (h ^ words[i]) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 31);
}

// Doubling from 1024 keeps the size a power of two, which `& mask` relies on. A state's slot
// depends on the size, so every stored state is hashed again from arena_.
void Search::Grow() {
    std::vector<std::uint32_t> bigger(std::max<std::size_t>(1024, table_.size() * 2), 0);
    const std::size_t mask = bigger.size() - 1;
    for (std::size_t i = 0; i < stored_; ++i) {
        std::size_t slot = HashOf(arena_.data() + i * words_) & mask;
        while (bigger[slot] != 0)
            slot = (slot + 1) & mask;
        bigger[slot] = static_cast<std::uint32_t>(i + 1);
    }
    table_ = std::move(bigger);
}

// Linear probing stops at an equal state or a free entry. The table stays at most half full, so a
// free one exists: at 1024 entries, the 513th state makes 513 * 2 = 1026 and grows it first.
// `words` must not point into arena_, which the insert may reallocate.
std::uint32_t Search::Intern(const std::uint64_t* words, bool& isNew) {
    if ((stored_ + 1) * 2 > table_.size())
        Grow();
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = HashOf(words) & mask;
    while (table_[slot] != 0) {
        const std::uint32_t index = table_[slot] - 1;
        if (std::equal(words, words + words_, arena_.data() + std::size_t{index} * words_)) {
            isNew = false;
            return index;
        }
        slot = (slot + 1) & mask;
    }
    isNew = true;
    const auto index = static_cast<std::uint32_t>(stored_++);
    table_[slot] = index + 1;
    arena_.insert(arena_.end(), words, words + words_);
    // A state begins as its own parent. Step overwrites that for the states it queues, so the
    // start position keeps it and marks the end of the chain for Reconstruct.
    parent_.push_back(index);
    moveFrom_.push_back(0);
    moveTo_.push_back(0);
    depth_.push_back(0);
    closed_.push_back(false);
    return index;
}

std::vector<Move> Search::Reconstruct(std::uint32_t goal) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t s = goal; parent_[s] != s; s = parent_[s])
        chain.push_back(s);
    std::reverse(chain.begin(), chain.end());

    // Stored moves name positions of the canonical parent; lay the real board out the same way
    // at every step to learn which holders those positions are.
    Board real = board_;
    Position pos;
    std::vector<int> perm;
    std::vector<Move> moves;
    for (std::uint32_t s : chain) {
        // After each replayed move the real board sorts into the same cells as the stored state,
        // so stored position numbers can index `perm`. Holders of equal capacity and content may
        // trade places in it without harm, as the same moves are legal for either.
        FromBoard(real, pos, perm);
        Canonicalise(pos, &perm);
        const Move move{perm[moveFrom_[s]], perm[moveTo_[s]]};
        if (!Apply(real, move))
            throw std::logic_error("solver produced an illegal move");
        moves.push_back(move);
    }
    return moves;
}

std::optional<Solution> Search::Begin() {
    if (IsSolved(board_))
        return Solution{Solution::Status::Solved, {}, 1};
    // Moves are stored as 16-bit positions and colours as Cell, so a larger board could not be
    // represented.
    if (positions_ > std::numeric_limits<std::uint16_t>::max() ||
        colourIndex_.size() >= std::numeric_limits<Cell>::max()) {
        return Solution{Solution::Status::TooLarge, {}, 0};
    }
    // table_ holds index + 1 in 32 bits with 0 meaning free; the cap keeps that sum from wrapping
    // to 0.
    limit_ = std::min<std::size_t>(limit_, std::numeric_limits<std::uint32_t>::max() - 1);

    Position& pos = pos_;
    std::vector<int> perm;
    FromBoard(board_, pos, perm);
    // No permutation is kept, since Reconstruct works it out again from the real board.
    Canonicalise(pos, nullptr);
    wordBuf_.assign(static_cast<std::size_t>(words_), 0);
    Encode(pos, wordBuf_.data());
    bool isNew = false;
    const std::uint32_t start = Intern(wordBuf_.data(), isNew);
    Push(start, Heuristic(pos));
    return std::nullopt;
}

// Buckets by f = depth + heuristic; with a consistent heuristic f never drops along a path, so
// the first goal taken out is a shortest one. Last in, first out within a bucket dives towards
// the goal.
void Search::Push(std::uint32_t s, int f) {
    if (static_cast<std::size_t>(f) >= open_.size())
        open_.resize(static_cast<std::size_t>(f) + 1);
    open_[static_cast<std::size_t>(f)].push_back(s);
}

// Can stop and resume, because the bucket index, the open buckets and the stored states are all
// members. An empty result means that `expansions` ran out, not that the board has no solution.
std::optional<Solution> Search::Step(std::size_t expansions) {
    Position& pos = pos_;
    Position& child = child_;
    std::vector<std::uint64_t>& words = wordBuf_;
    const std::size_t limit = limit_;
    bool isNew = false;
    auto push = [this](std::uint32_t s, int f) { Push(s, f); };

    for (std::size_t& f = bucket_; f < open_.size(); ++f) {
        while (!open_[f].empty()) {
            // Tested before the pop, so an interrupted call loses no entry. Outdated entries
            // skipped below use up the count as well.
            if (expansions-- == 0)
                return std::nullopt;
            const std::uint32_t s = open_[f].back();
            open_[f].pop_back();
            // A state is queued again when a shorter path to it turns up; the older entry stays in
            // its bucket and is dropped here.
            if (closed_[s])
                continue;
            closed_[s] = true;
            Decode(s, pos);
            // The goal is recognised when taken out, not when first reached, because a shorter way
            // to it could still be waiting in an open bucket.
            if (Solved(pos))
                return Solution{Solution::Status::Solved, Reconstruct(s), stored_};
            const std::uint32_t depth = depth_[s];

            for (int from = 0; from < positions_; ++from) {
                if (pos.count[from] == 0)
                    continue;
                const Cell colour = Top(pos, from);
                int emptyGroupTried = -1;  // groups are walked in order, so one marker will do
                for (int to = 0; to < positions_; ++to) {
                    if (to == from || !Accepts(pos, to, colour))
                        continue;
                    if (pos.count[to] == 0) {
                        // Empty holders of one capacity are interchangeable: try one of them.
                        if (emptyGroupTried == groupOf_[to])
                            continue;
                        emptyGroupTried = groupOf_[to];
                        // A lone ring hopping to an empty twin leaves the same position.
                        if (pos.count[from] == 1 && groupOf_[from] == groupOf_[to])
                            continue;
                    }
                    child.cells = pos.cells;
                    child.count = pos.count;
                    const auto top =
                        static_cast<std::size_t>(offset_[from] + child.count[from] - 1);
                    // This slot lies within the target's run: Accepts lets through only an empty
                    // holder or one below capacity, and every run has at least one slot.
                    child.cells[static_cast<std::size_t>(offset_[to] + child.count[to])] = colour;
                    child.cells[top] = 0;
                    --child.count[from];
                    ++child.count[to];
                    // Only the groups of the two changed holders can be out of order, so sorting
                    // them restores the canonical form Intern compares. `from` and `to` go on
                    // naming the parent's positions, which is what Reconstruct expects.
                    SortGroup(child, groupOf_[from], nullptr);
                    if (groupOf_[to] != groupOf_[from])
                        SortGroup(child, groupOf_[to], nullptr);
                    Encode(child, words.data());

                    const std::uint32_t c = Intern(words.data(), isNew);
                    // `isNew` has to be asked first: a new state still has depth 0 and would look
                    // as if it had been reached more cheaply. A known state goes on only when it
                    // is open and the path is shorter, such as depth 5 against a stored 7.
                    if (!isNew && (closed_[c] || depth_[c] <= depth + 1))
                        continue;
                    // The start position counts too, so a limit of 1 ends the search at the first
                    // new child.
                    if (isNew && stored_ > limit)
                        return Solution{Solution::Status::BudgetExhausted, {}, stored_};
                    parent_[c] = s;
                    moveFrom_[c] = static_cast<std::uint16_t>(from);
                    moveTo_[c] = static_cast<std::uint16_t>(to);
                    depth_[c] = depth + 1;
                    // This may reallocate open_, which is why the loops index it afresh instead of
                    // holding a reference to a bucket.
                    push(c, static_cast<int>(depth + 1) + Heuristic(child));
                }
            }
        }
    }
    // Every position that can be reached was expanded and none was solved.
    return Solution{Solution::Status::Unsolvable, {}, stored_};
}

Solution Search::Run() {
    if (auto early = Begin())
        return *early;
    std::optional<Solution> answer;
    while (!(answer = Step(std::numeric_limits<std::size_t>::max()))) {
    }
    return *answer;
}

}  // namespace

// Ring counts are checked besides capacities because a holder may start with more rings than its
// capacity. A missing capacity reads as 0. `why` may be null and is written only on refusal.
bool FitsLimits(const Board& board, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    if (board.rings.size() > static_cast<std::size_t>(BoardLimits::MAX_HOLDERS))
        return refuse(std::to_string(board.rings.size()) + " holders, more than the " +
                      std::to_string(BoardLimits::MAX_HOLDERS) + " a board can show");
    for (std::size_t h = 0; h < board.rings.size(); ++h) {
        const int capacity = h < board.capacity.size() ? board.capacity[h] : 0;
        if (capacity < 0 || capacity > BoardLimits::MAX_CAPACITY ||
            board.rings[h].size() > static_cast<std::size_t>(BoardLimits::MAX_CAPACITY))
            return refuse(
                "holder " + std::to_string(h + 1) + " has capacity " + std::to_string(capacity) +
                " and " + std::to_string(board.rings[h].size()) +
                " rings; a holder can show 0 to " + std::to_string(BoardLimits::MAX_CAPACITY));
    }
    return true;
}

Solution Solve(const Board& board, std::size_t stateBudget) {
    // Checked before a Search is built, as BuildLayout indexes the capacities by holder without a
    // test of its own.
    if (board.capacity.size() != board.rings.size())
        throw std::invalid_argument("board needs one capacity per holder");
    if (!FitsLimits(board))
        return {Solution::Status::TooLarge, {}, 0};
    return Search(board, stateBudget).Run();
}

// Lives behind a pointer, so moving a SolveJob leaves `board` at the address `search` refers to.
// `board` must stay declared first: members are built in that order, and the search reads it in
// its constructor.
struct SolveJob::State {
    explicit State(Board b, std::size_t budget) : board(std::move(b)), search(board, budget) {}
    Board board;  // the search refers to it
    Search search;
};

SolveJob::SolveJob(Board board, std::size_t stateBudget) {
    if (board.capacity.size() != board.rings.size())
        throw std::invalid_argument("board needs one capacity per holder");
    if (!FitsLimits(board)) {
        answer_ = Solution{Solution::Status::TooLarge, {}, 0};
        return;
    }
    state_ = std::make_unique<State>(std::move(board), stateBudget);
    // A board that is already sorted is answered here, and the first Step then only reports it.
    answer_ = state_->search.Begin();
}

// Defined where State is complete, which unique_ptr needs in order to delete it.
SolveJob::~SolveJob() = default;
SolveJob::SolveJob(SolveJob&&) noexcept = default;
SolveJob& SolveJob::operator=(SolveJob&&) noexcept = default;

// Returns whether the answer is known. Once it is, further calls return true without searching.
bool SolveJob::Step(std::size_t positions) {
    if (!answer_ && state_)
        answer_ = state_->search.Step(positions);
    if (answer_)
        state_.reset();  // the positions it stored are no longer needed
    return answer_.has_value();
}

// Gathers the problems of all holders instead of stopping at the first; an empty list means none
// was found. The texts number holders and slots from 1.
std::vector<std::string> Validate(const std::vector<std::vector<int>>& slots, int colourCount) {
    std::vector<std::string> problems;
    if (slots.size() > static_cast<std::size_t>(BoardLimits::MAX_HOLDERS))
        problems.push_back(std::to_string(slots.size()) + " holders, more than the " +
                           std::to_string(BoardLimits::MAX_HOLDERS) + " a board can show");
    for (std::size_t h = 0; h < slots.size(); ++h) {
        const std::string holder = "holder " + std::to_string(h + 1);
        if (slots[h].size() > static_cast<std::size_t>(BoardLimits::MAX_CAPACITY)) {
            problems.push_back(holder + " has " + std::to_string(slots[h].size()) +
                               " slots, more than the " +
                               std::to_string(BoardLimits::MAX_CAPACITY) + " a holder can show");
            continue;  // one line for it, not one per slot
        }
        if (slots[h].size() != slots.front().size()) {
            problems.push_back(holder + " has " + std::to_string(slots[h].size()) +
                               " slots where holder 1 has " + std::to_string(slots.front().size()));
        }
        // Set by an empty slot and cleared when the ring above it is reported, so a gap gives one
        // line however long it is: {0, 0, 3, 0, 2} is reported at slots 3 and 5.
        bool gap = false;
        for (std::size_t i = 0; i < slots[h].size(); ++i) {
            const int id = slots[h][i];
            if (id <= 0) {
                if (id < 0)
                    problems.push_back(holder + " slot " + std::to_string(i + 1) + ": colour " +
                                       std::to_string(id) + " places no ring (an empty slot)");
                gap = true;
                continue;
            }
            if (gap) {
                problems.push_back(holder + " has an empty slot below the ring in slot " +
                                   std::to_string(i + 1));
                gap = false;
            }
            if (id > colourCount) {
                problems.push_back(holder + " slot " + std::to_string(i + 1) + ": colour " +
                                   std::to_string(id) + " is not one of 1.." +
                                   std::to_string(colourCount));
            }
        }
    }
    return problems;
}

}  // namespace levelkit
