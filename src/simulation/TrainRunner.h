#pragma once
// Train movement between events without stepping every train.
//
// Between two things happening to a train its motion is fixed by its state: a standing train
// counts its wait down, a running one accelerates at a constant rate up to its top speed and
// runs on at that speed. The sub-steps only cut that motion into pieces, and whatever the
// pieces, the train reaches its next event (the end of its wait, the start of its rail or its
// next stop) at the same whole millisecond: the first one at which it has covered the
// distance, since no sub-step ever runs past that moment by more than the last millisecond.
// So a run of sub-steps ends at the earliest event time of all trains (or a 10-second mark,
// or the end of the span), and only the trains whose event it is need their fields worked
// out then; the others are brought up to the clock when something happens to them and at the
// end of the frame. An event the event pass leaves pending is dealt with by the next run, at
// the same clock, as the plain run's empty sub-step does. A train in an unusual state (faster
// than its top speed, odd speed) sends the run the plain way, stepping every train.
//
// The 10-second marks refresh every train's snapshot (its ends' points and cells), and a
// train whose cells changed may collide with another that has an end in one of them. Until
// its next event a train stays within the cells that its path and its snapshot span (its
// reach); a train whose reach meets no other train's cannot collide, and its snapshot is
// worked out only when it is read: for the mark that was last, from the motion since the
// train's last event. That holds across frames too: at the end of a frame such snapshots are
// left to the train table, which has the runner work them out at their first use (the next
// frame goes on without).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/Train.h"
#include "world/TrainRails.h"

struct SimEvents;

class Simulation;
class WorldState;

// The snapshot cells of the trains' ends at one check, as one bit per map cell (a few
// kilobytes, which stay in the cache).
class SharedCells {
public:
    // Forgets the cells entered so far.
    void clear();
    // Enters both ends of one train; true when another train entered before has an end in
    // one of those cells, or when an end is off the map (the full test decides then).
    bool addTrain(int32_t y0, int32_t x0, int32_t y1, int32_t x1);

private:
    bool add(int32_t c);
    std::vector<uint64_t> m_bits;
    std::vector<int32_t> m_set;  // the cells entered, m_count of them
    size_t m_count = 0;
};

// The earliest of the trains' next event times, and the trains that have it in table order:
// a tree of minimums over the trains.
class EventTimes {
public:
    void assign(int trains);
    void set(int n, int64_t t);
    int64_t at(int n) const { return m_tree[m_leaves + static_cast<size_t>(n)]; }
    int64_t first() const { return m_tree[1]; }
    // Appends the trains whose time is t (the earliest) to out, in table order.
    void collect(int64_t t, std::vector<int>& out) const;

private:
    size_t m_leaves = 1;
    std::vector<int64_t> m_tree;  // node k covers 2k and 2k + 1; leaves from m_leaves on
};

class TrainRunner final : private Train::SnapshotDue {
public:
    // The squares of the map that reaches are filed under (see m_filed).
    static constexpr int32_t kSquaresFiled = 12 * 12;
    // The runner for the frame that starts now on sim's trains (lazy false: every run is the
    // plain one). It goes on from the state the last frame left when the trains, the track and
    // the clock are as that frame left them, and starts afresh otherwise.
    // The runner is sim's own (one per game, in its caches).
    static TrainRunner& forFrame(Simulation& sim, bool lazy);
    TrainRunner() = default;
    // At the end of the frame, after settleAll(): remembers what its state was worked out from.
    void endFrame();
    TrainRunner(const TrainRunner&) = delete;
    TrainRunner& operator=(const TrainRunner&) = delete;
    // One run of sub-steps of at most ms game milliseconds, and the event pass after it;
    // returns the milliseconds simulated.
    int32_t run(int32_t ms);
    // Brings every train's fields up to the clock, and their snapshots (or leaves those to be
    // worked out at their first use, see above).
    void settleAll();
    // At a 10-second mark: refreshes the snapshot of every train that may collide (the
    // others' follow when read), and handles one collision; true when a collision ended the
    // frame (reported in events).
    bool check(SimEvents& events);

private:
    // Forgets the state and works it out afresh from the trains.
    void start(Simulation& sim, bool lazy);
    // settleAll(), snapshots included when all is true.
    void settleTo(bool all);
    // Works out the snapshots left at the end of the last frame.
    void settleSnapshots() override;
    // Whether the trains, the track and the clock are as the last frame left them.
    bool unchanged(const Simulation& sim) const;

    // PENDING: an event due now, left by the event pass.
    enum Kind : int8_t { OFF, WAIT, CRUISE, ACCEL, PENDING };
    struct State {
        Kind kind = OFF;
        int64_t t0 = 0;    // clock of the train's fields
        int64_t v0 = 0;    // speed at t0
        int64_t top = 0;   // top speed
        int64_t cost = 0;  // running cost per ms at top speed
        int64_t topAt = 0; // accelerating: clock at which it reaches top speed
        int64_t costDue = 0;  // running cost not yet booked
        // As the last take() found the train: what its snapshot at a later mark (before its
        // next event) is worked out from, whatever its fields are by then.
        Kind kindAt = OFF;
        bool placed = false;
        int64_t tAt = 0, vAt = 0;  // clock and speed
        int16_t rn[2] = {-1, -1};  // each end's directed rail
        int64_t rp[2] = {0, 0};    // and position
        int64_t headLength = 0;    // of the head's rail
        TrainRails::Step step[2];  // of each end's rail
    };
    // Map cells, inclusive. A train off the track has an empty reach, which meets none; one
    // that cannot be followed reaches everywhere and meets every placed train.
    struct Reach {
        int16_t y0 = INT16_MAX, y1 = INT16_MIN, x0 = INT16_MAX, x1 = INT16_MIN;
        // Cells off the map (a damaged save's snapshot) are clamped to this: clamping keeps
        // every two reaches that meet meeting.
        static constexpr int16_t kFar = INT16_MAX / 2;
        static Reach everywhere() { return Reach{-kFar, kFar, -kFar, kFar}; }
        void cover(int32_t y, int32_t x) {
            coverCell(static_cast<int16_t>(y < -kFar ? -kFar : (y > kFar ? kFar : y)),
                      static_cast<int16_t>(x < -kFar ? -kFar : (x > kFar ? kFar : x)));
        }
        // Whether the two share a cell; an empty reach meets none.
        bool meets(const Reach& o) const { return y0 <= o.y1 && o.y0 <= y1 && x0 <= o.x1 && o.x0 <= x1; }
        bool empty() const { return y0 > y1 || x0 > x1; }
        // Whether every cell of o is one of these.
        bool holds(const Reach& o) const { return o.empty() || (y0 <= o.y0 && o.y1 <= y1 && x0 <= o.x0 && o.x1 <= x1); }
        // The smallest reach that holds both.
        Reach with(const Reach& o) const {
            if (o.empty()) return *this;
            if (empty()) return o;
            return Reach{y0 < o.y0 ? y0 : o.y0, y1 > o.y1 ? y1 : o.y1, x0 < o.x0 ? x0 : o.x0, x1 > o.x1 ? x1 : o.x1};
        }
        bool operator==(const Reach& o) const { return y0 == o.y0 && y1 == o.y1 && x0 == o.x0 && x1 == o.x1; }
        // A cell known to lie within +-kFar.
        void coverCell(int16_t y, int16_t x) {
            y0 = y < y0 ? y : y0;
            y1 = y > y1 ? y : y1;
            x0 = x < x0 ? x : x0;
            x1 = x > x1 ? x : x1;
        }
    };

    void takeAll();
    // Reads train n's state at clock t and works out the time of its next event and its reach.
    void take(int n, int64_t t);
    // Brings train n's fields from its t0 to t; true when that reaches its event.
    bool settle(int n, int64_t t);
    // Refreshes train n's snapshot as Train::renewMYX(n) does, noting it in m_changed when a
    // cell changed; false, with nothing done, for a rail the fast points do not cover.
    bool renew(int n);

    // Distance train n has covered from its last take() to t (no event in between).
    int64_t coveredBy(int n, int64_t t) const;
    // Brings train n's snapshot to the last mark, from its motion since its own last one.
    void catchUp(int n);
    // The reach of train n from its state at t0 until its next event.
    Reach reachOf(int n) const;
    // Adds the cells of directed rail rn's points to r, and tells whether position rp is one
    // of them; false when they have no fast points. The cells must be kept for the tables
    // (see reachOf).
    bool railReach(int32_t rn, int64_t rp, Reach& r, bool& within) const {
        if (rn < 0) return false;
        const size_t seg = static_cast<size_t>(rn & 4095);
        if (!m_railCells[seg].known) railCellsFirst(seg);
        const RailCells& c = m_railCells[seg];
        if (!c.fast) return false;
        within = rp >= 0 && rp <= c.length;
        r.coverCell(c.y0, c.x0);
        r.coverCell(c.y1, c.x1);
        return true;
    }
    void railCellsFirst(size_t seg) const;
    void setReach(int n, const Reach& r);
    // Whether train n's snapshot must follow every mark: its reach meets another's, or
    // every run is the plain one.
    bool near(int n) const { return m_plain || m_near[static_cast<size_t>(n)] > 0; }

    // The game whose trains run, its world and its track caches; set for every frame.
    Simulation* m_sim = nullptr;
    WorldState* m_world = nullptr;
    TrainRails* m_cache = nullptr;
    bool m_lazy = false;
    bool m_plain = false;  // some train needs the plain run
    std::vector<State> m_state;
    EventTimes m_event;  // each train's next event; INT64_MAX: none
    std::vector<int> m_due;
    std::vector<char> m_fresh;     // the snapshot holds the train where it stands
    std::vector<int32_t> m_changed;
    std::vector<Reach> m_reach;   // each train's
    std::vector<int32_t> m_near;  // how many other trains' reaches meet each train's
    // The trains filed under each square of the map that their reach covers (squares of 16
    // cells a side, a bit per train), so that a new reach is tested only against those that
    // share a square with it.
    void fileReach(size_t own, const Reach& r, bool add);
    size_t m_words = 0;  // of 64 trains
    std::vector<uint64_t> m_filed;
    std::vector<uint64_t> m_candidates;
    int64_t m_meetings = 0;        // pairs of trains whose reaches meet
    int64_t m_lastMark = INT64_MIN;   // the last mark checked
    std::vector<int64_t> m_snapMark;  // the mark each train's snapshot is of
    std::vector<char> m_standing;     // the snapshot holds the train where it stands until its event
    // The snapshot cells of the placed trains' ends, counted per map cell, so a check needs to
    // look only at the trains whose cells changed; -1 an end not counted, -2 off the map.
    void count(int n, int sign);
    void recount(int n);
    std::vector<int32_t> m_counted;
    std::vector<uint16_t> m_ends;  // counted ends per map cell
    int32_t m_offMap = 0;

    // What the kept state was worked out from.
    struct Kept {
        bool valid = false;
        const Simulation* sim = nullptr;
        int64_t clock = 0;
        uint32_t tables = 0;
        std::vector<int16_t> rn, nf;
        std::vector<int64_t> rp, np;
        std::vector<int32_t> sp;
        std::vector<int8_t> typ;
        uint64_t snapshotWrites = 0;  // Train::snapshotWrites()
    };
    Kept m_kept;
    bool m_collided = false;  // a collision in this frame
    bool m_leftSnapshots = false;  // settleAll() left snapshots to their first use

    // The cells of each segment's points, kept while the track stays the same.
    struct RailCells {
        bool known = false;
        bool fast = false;   // every point of the segment has a fast point
        int64_t length = 0;  // fine units
        int16_t y0 = 0, y1 = 0, x0 = 0, x1 = 0;
    };
    mutable std::vector<RailCells> m_railCells;
    mutable uint32_t m_railCellsOf = 0;  // TrainRails::tables() they were worked out for
};
