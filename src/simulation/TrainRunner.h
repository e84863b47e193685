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
// out then; the others are brought up to the clock at the 10-second marks and at the end of
// the frame. A train in an unusual state (an event pending, faster than its top speed, odd
// speed) sends the run the plain way, stepping every train.
#include <cstdint>
#include <vector>

class MainCanvas;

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

class TrainRunner {
public:
    // lazy false: every run is the plain one.
    TrainRunner(MainCanvas& mc, bool lazy);
    ~TrainRunner();
    TrainRunner(const TrainRunner&) = delete;
    TrainRunner& operator=(const TrainRunner&) = delete;
    // One run of sub-steps of at most ms game milliseconds, and the event pass after it;
    // returns the milliseconds simulated.
    int32_t run(int32_t ms);
    // Brings every train's fields up to the clock.
    void settleAll();
    // At a 10-second mark: brings every train up to the clock, refreshes the snapshot of
    // every train that moved since its last one (the others would find theirs unchanged)
    // and handles one collision; true when a collision ended the frame.
    bool check();

private:
    enum Kind : int8_t { OFF, WAIT, CRUISE, ACCEL };
    struct State {
        Kind kind = OFF;
        int64_t t0 = 0;    // clock of the train's fields
        int64_t v0 = 0;    // speed at t0
        int64_t top = 0;   // top speed
        int64_t cost = 0;  // running cost per ms at top speed
        int64_t topAt = 0; // accelerating: clock at which it reaches top speed
        int64_t costDue = 0;  // running cost not yet booked
    };

    void takeAll();
    // Reads train n's state at clock t and works out the time of its next event.
    void take(int n, int64_t t);
    // Brings train n's fields from its t0 to t; true when that reaches its event.
    bool settle(int n, int64_t t);
    // Refreshes train n's snapshot as Train::renewMYX(n) does, noting it in m_changed when a
    // cell changed; false, with nothing done, for a rail the fast points do not cover.
    bool renew(int n);

    MainCanvas& m_mc;
    bool m_lazy;
    bool m_plain = false;  // some train needs the plain run
    std::vector<State> m_state;
    std::vector<int64_t> m_event;  // clock of each train's next event; INT64_MAX: none
    std::vector<int> m_due;
    std::vector<char> m_fresh;     // the snapshot holds the train where it stands
    std::vector<int32_t> m_changed;
    // The snapshot cells of the placed trains' ends, counted per map cell, so a check needs to
    // look only at the trains whose cells changed; -1 an end not counted, -2 off the map.
    void count(int n, int sign);
    void recount(int n);
    std::vector<int32_t> m_counted;
    int32_t m_offMap = 0;
};
