// A run of sub-steps without touching every train in every sub-step.
//
// Between two events a standing train only counts its wait down and a train at top speed
// only runs on, so their fields after k sub-steps follow from the run's total time: the
// distances (v * t), the costs (c * t) and the waits add up exactly. What has to be looked
// at in every sub-step is how long it may be, and that needs only the trains that
// accelerate (in table order, as the sub-step length is taken) and, for every stretch of the
// table between them, the standing train that finishes first and the cruising train that
// reaches its next event first. Those orders do not change while the trains keep their
// state, because every cruising train's remaining time shrinks at the same rate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "world/MainCanvas.h"
#include "world/Train.h"

namespace {

enum Kind : int8_t { OFF, WAIT, CRUISE, ACCEL };

struct RunTrain {
    int n;
    Kind kind;
    int64_t t0;     // clock at which the fields below were taken
    int64_t d0;     // cruising: distance to the next event at t0
    int64_t v;      // cruising: speed
    int64_t until;  // standing: clock at which the wait is over
    int64_t cost;   // accumulator units per ms while running
};

// The wait or the distance of one stretch of the table, taken at clock t.
struct Stretch {
    int cruiser = -1;   // index into the run's trains, or -1
    int64_t until = INT64_MAX;
};

// Remaining distance of a cruising train at clock t.
inline int64_t remaining(const RunTrain& r, int64_t t) { return r.d0 - r.v * (t - r.t0); }

// a reaches its event no later than b (both cruising, compared at clock t).
inline bool earlier(const RunTrain& a, const RunTrain& b, int64_t t) {
    return static_cast<__int128>(remaining(a, t)) * b.v < static_cast<__int128>(remaining(b, t)) * a.v;
}

}  // namespace

bool MainCanvas::advanceTrain_fastRun(int32_t ms, std::vector<int32_t>& result) {
    const int nSize = Train::size();
    int64_t t = m_la[0];
    static thread_local std::vector<RunTrain> trains;
    static thread_local std::vector<int> accel;  // indices into trains, in table order
    static thread_local std::vector<Stretch> stretches;
    trains.clear();
    accel.clear();

    // Take the trains' states; anything unusual goes the plain way before a field changes.
    int64_t costPerMs = 0;
    for (int n = 0; n < nSize; ++n) {
        if (Train::m_aRN[2 * n] < 0) continue;
        const int64_t v = Train::m_SP[n];
        const int64_t top = Train::getMaxSP_um(n);
        RunTrain r{n, OFF, t, 0, 0, 0, 0};
        if (v < 0) {
            r.kind = WAIT;
            r.until = t - v;
        } else {
            if (v > top || v % 20 != 0) return false;
            r.d0 = std::min(Train::m_aRP[2 * n], Train::m_NP[n]);
            if (r.d0 <= 0) return false;
            r.cost = Train::getMaxSP_km(n) / 10;
            if (v == top) {
                r.kind = CRUISE;
                r.v = v;
            } else {
                r.kind = ACCEL;
                r.cost *= 3;
                accel.push_back(static_cast<int>(trains.size()));
            }
            costPerMs += r.cost;
        }
        trains.push_back(r);
    }

    // The stretches of the table before, between and after the accelerating trains.
    auto layOut = [&]() {
        stretches.assign(accel.size() + 1, Stretch{});
        size_t j = 0;
        for (int i = 0; i < static_cast<int>(trains.size()); ++i) {
            if (j < accel.size() && accel[j] == i) {
                ++j;
                continue;
            }
            Stretch& s = stretches[j];
            const RunTrain& r = trains[i];
            if (r.kind == WAIT) {
                s.until = std::min(s.until, r.until);
            } else if (r.kind == CRUISE) {
                if (s.cruiser < 0 || earlier(r, trains[s.cruiser], t)) s.cruiser = i;
            }
        }
    };
    layOut();
    // Over all stretches: the first standing train to finish and the first cruiser to arrive.
    auto firstOf = [&](int64_t& until, int& cruiser) {
        until = INT64_MAX;
        cruiser = -1;
        for (const Stretch& s : stretches) {
            until = std::min(until, s.until);
            if (s.cruiser >= 0 && (cruiser < 0 || earlier(trains[s.cruiser], trains[cruiser], t))) cruiser = s.cruiser;
        }
    };
    int64_t firstUntil;
    int firstCruiser;
    firstOf(firstUntil, firstCruiser);

    static thread_local std::vector<char> hit;
    hit.assign(trains.size(), 0);
    bool any = false;
    while (ms > 0) {
        int32_t step = static_cast<int32_t>(std::min<int64_t>(ms, 10000 - t % 10000));
        // The sub-step length, in table order: stretches and accelerating trains alternate.
        for (size_t j = 0; j < stretches.size(); ++j) {
            const Stretch& s = stretches[j];
            if (s.until - t < step) step = static_cast<int32_t>(s.until - t);
            if (s.cruiser >= 0) {
                const RunTrain& c = trains[s.cruiser];
                const int64_t d = remaining(c, t);
                const int64_t twoV = 2 * c.v;
                // ceil(d / 2v) < step only when d <= 2v (step - 1); divide only then.
                if (d <= twoV * (step - 1)) step = static_cast<int32_t>((d + twoV - 1) / twoV);
            }
            if (j < accel.size()) {
                const int n = trains[accel[j]].n;
                const int32_t v = Train::m_SP[n];
                const int32_t a = 20;
                step = std::min(step, (Train::getMaxSP_um(n) - v) / a);
                const int64_t d = std::min(Train::m_aRP[2 * n], Train::m_NP[n]);
                const int64_t vv = 2 * d * a + static_cast<int64_t>(v) * v;
                const int64_t w = static_cast<int64_t>(step) * a + v;
                if (w * w > vv) {
                    const float q = (std::sqrt(static_cast<float>(vv)) - static_cast<float>(v)) / static_cast<float>(a);
                    step = std::max(1, static_cast<int32_t>(q));
                }
            }
        }
        ms -= step;
        t += step;
        m_la[0] = t;
        result[0] += step;
        m_la[2] += costPerMs * step;

        bool reachedTop = false;
        for (int i : accel) {
            const int n = trains[i].n;
            const int64_t v = Train::m_SP[n];
            const int64_t top = Train::getMaxSP_um(n);
            Train::m_SP[n] = static_cast<int32_t>(std::min<int64_t>(top, v + 20 * step));
            if (Train::advance(n, v * step + 10 * static_cast<int64_t>(step) * step)) {
                hit[i] = 1;
                any = true;
            }
            const int64_t cost = trains[i].cost * step;
            Train::m_IncomeD[n] -= cost;
            Train::m_IncomeM[n] -= cost;
            Train::m_IncomeY[n] -= cost;
            if (Train::m_SP[n] == top) reachedTop = true;
        }
        if (firstUntil == t) any = true;
        if (firstCruiser >= 0 && remaining(trains[firstCruiser], t) <= 0) any = true;
        if (any || t % 10000 == 0) break;
        if (reachedTop) {
            // Those trains cruise from here on: they join the stretches as cruisers.
            std::vector<int> still;
            for (int i : accel) {
                RunTrain& r = trains[i];
                const int n = r.n;
                if (Train::m_SP[n] != Train::getMaxSP_um(n)) {
                    still.push_back(i);
                    continue;
                }
                r.kind = CRUISE;
                r.t0 = t;
                r.v = Train::m_SP[n];
                r.d0 = std::min(Train::m_aRP[2 * n], Train::m_NP[n]);
                costPerMs -= r.cost;
                r.cost /= 3;
                costPerMs += r.cost;
            }
            accel.swap(still);
            layOut();
            firstOf(firstUntil, firstCruiser);
        }
    }

    // Bring the others up to date and list, in table order, the trains at which something
    // happened in the last sub-step.
    for (size_t i = 0; i < trains.size(); ++i) {
        RunTrain& r = trains[i];
        const int n = r.n;
        if (r.kind == WAIT) {
            Train::m_SP[n] = static_cast<int32_t>(Train::m_SP[n] + (t - r.t0));
            if (Train::m_SP[n] == 0) {
                takeTrain(n);
                hit[i] = 1;
            }
        } else if (r.kind == CRUISE) {
            const int64_t dt = t - r.t0;
            if (Train::advance(n, r.v * dt)) hit[i] = 1;
            const int64_t cost = r.cost * dt;
            Train::m_IncomeD[n] -= cost;
            Train::m_IncomeM[n] -= cost;
            Train::m_IncomeY[n] -= cost;
        }
        if (hit[i]) result.push_back(n);
    }
    return true;
}
